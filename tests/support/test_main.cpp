#include "test_main.h"
#include "test_rerun.h"
#include "ui/theming/kiosk_fonts.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace kiosk::test {
namespace {

struct Case {
    const char *className;
    AppKind kind;
    CaseRunner run;
};

// Keyed by the name without underscores and in lower case, so that CTest's
// test_catalog_screen finds TestCatalogScreen.
std::string keyOf(const char *name)
{
    std::string key;
    for (const char *c = name; *c; ++c) {
        if (*c != '_')
            key += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    }
    return key;
}

std::map<std::string, Case> &cases()
{
    static std::map<std::string, Case> registered;
    return registered;
}

// The name the test was run by, for running it again.
QString &runningName()
{
    static QString name;
    return name;
}

} // namespace

QStringList argumentsToRunAgain(const QStringList &testArguments)
{
    return QStringList{runningName()} + testArguments;
}

bool registerCase(const char *className, AppKind kind, CaseRunner run)
{
    // Two classes of one name would leave one of them never run.
    if (!cases().emplace(keyOf(className), Case{className, kind, std::move(run)}).second) {
        std::fprintf(stderr, "two test classes named %s in one program\n", className);
        std::abort();
    }
    return true;
}

} // namespace kiosk::test

int main(int argc, char **argv)
{
    using namespace kiosk::test;
    const auto found = argc > 1 ? cases().find(keyOf(argv[1])) : cases().end();
    if (found == cases().end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]; the tests here:\n", argv[0]);
        for (const auto &[key, registered] : cases())
            std::fprintf(stderr, "  %s\n", registered.className);
        return 2;
    }
    // Qt Test reads its own arguments after the program's name, as if the
    // test were a program of its own; and the test sees the name it had as
    // one, e.g. where the application's name is shown to the desktop.
    const QString name = QString::fromLocal8Bit(argv[1]);
    runningName() = name;
    argv[1] = argv[0];
    ++argv;
    --argc;
    const Case &chosen = found->second;
    if (chosen.kind == AppKind::Guiless) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(name);
        return chosen.run(argc, argv);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QCoreApplication::setApplicationName(name);
    // Text is measured in the kiosk's own fonts, as the program shows it,
    // not in whatever the test machine has.
    loadKioskFonts();
    return chosen.run(argc, argv);
}
