#pragma once

#include <QStringList>

namespace kiosk::test {

// The arguments that run the running test again in a new process of its
// program (QCoreApplication::applicationFilePath()), with Qt Test's own after.
QStringList argumentsToRunAgain(const QStringList &testArguments);

} // namespace kiosk::test
