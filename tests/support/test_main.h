#pragma once

// Test classes of one area share one program; each is registered here and
// run alone by name (`<program> <test name> [Qt Test arguments]`), so that
// CTest still runs every class in a process of its own.

#include <QTest>

#include <functional>

namespace kiosk::test {

enum class AppKind { Widgets, Guiless };

using CaseRunner = std::function<int(int argc, char **argv)>;

// Registers a test class under its class name; returns true so that the
// macros below can keep the result in a static.
bool registerCase(const char *className, AppKind kind, CaseRunner run);

} // namespace kiosk::test

// Stand-ins for QTEST_MAIN and QTEST_GUILESS_MAIN in a shared program.
#define KIOSK_TEST_CASE_IMPL(TestObject, kind)                                                  \
    static const bool kioskTestRegistered_##TestObject = ::kiosk::test::registerCase(           \
        #TestObject, kind, [](int argc, char **argv) {                                          \
            TestObject tc;                                                                      \
            QTEST_SET_MAIN_SOURCE_PATH                                                          \
            return QTest::qExec(&tc, argc, argv);                                               \
        });
#define KIOSK_TEST_MAIN(TestObject) KIOSK_TEST_CASE_IMPL(TestObject, ::kiosk::test::AppKind::Widgets)
#define KIOSK_TEST_GUILESS_MAIN(TestObject) KIOSK_TEST_CASE_IMPL(TestObject, ::kiosk::test::AppKind::Guiless)
