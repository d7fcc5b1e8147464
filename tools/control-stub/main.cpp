// korvane-control-stub: a stand-in for Korvane Control on this PC, for gym
// integrators trying a kiosk in live mode and for end-to-end tests.

#include "control_stub_server.h"

#include "core/time/system_scheduler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Printed after the parser's generated option list. It describes the endpoints, the admin paths
// and every switch, so it has to follow any change to the routes or to the switches.
const char moreHelp[] = R"(
The stand-in answers the kiosk's requests (health, config, catalog, members/find,
members/profile, members/profile/verify, codes/check, orders, orders/ID/pay,
orders/ID/pay/cancel, orders/ID?wait=S&version=N, orders/current) from the kiosk's
built-in demo data, and simulates the card terminal and the receipt printer: a
payment waits for the card, is approved, and the receipt is printed. Any six
digits open a member profile from an e-mailed code. It listens on 127.0.0.1 only.
Every request needs "Authorization: Bearer TOKEN"; files under assets/ also take
the token as the query parameter "token".

Admin paths (the same bearer token; never affected by the switches):
  GET  /_admin/faults        the current switches, as one JSON object
  POST /_admin/faults        set any of the switches from a JSON object
  POST /_admin/present-card  the card is held to the terminal now (409 when no
                             payment waits for one)
  GET  /_admin/stats         {"orders_created", "pay_calls", "payments_started",
                             "orders": [{"id", "state", "version", "pay_calls",
                             "payments_started", "cancel_calls"}]}

Switches (for --faults and /_admin/faults):
  latency_ms         milliseconds added to every reply (0)
  error_share        0..1: share of replies that are a 500 with an HTML page (0)
  drop_share         0..1: share of connections closed without a reply (0)
  not_json_share     0..1: share of 200 replies cut off half way, so not JSON (0)
  terminal           the terminal word in health: online, offline, busy, ... (online)
  kiosk_enabled      true or false, in health (true)
  printer            the printer word in health: ready, none, ... (ready)
  terminal_provider  the provider word in health (stub; "simulator" makes the
                     kiosk show itself as a demo)
  next_outcome       how the next payment ends: approved, declined, timeout,
                     unknown, fiscal_failed (approved; holds for one payment)
  card_wait_ms       how long the terminal waits before the card is presented
                     (3000; null for that default)
  lose_reply         endpoints whose next reply is lost after Control has acted
                     on the request (the order created, the payment started,
                     ...), one entry per reply, e.g. ["orders","pay","pay"];
                     /_admin/faults shows the entries not yet used ([])
  lose_reply_as      how a reply is lost (reset):
                       reset     the connection closes without a reply
                       502       a proxy's 502 with an HTML page
                       cut       the full Content-Length, part of the body,
                                 then the connection closes
                       not_json  200 with a body that is not JSON
                       late      no reply at all; the client's time limit ends it
  delay_ms_by        milliseconds added to one endpoint's replies, after it
                     acted, e.g. {"pay":8000,"poll":2000} ({}); latency_ms
                     comes on top
Endpoint names: health, config, catalog, members/find, members/profile,
members/profile/verify, codes/check, orders (create), pay, pay/cancel, poll
(GET orders/ID) and orders/current.
The terminal, kiosk_enabled and printer switches change only what health
reports; a payment goes on as next_outcome says.

Like a real Control: orders are independent, each with its own payment; pay
on a COMPLETED, FAILED or PAYMENT_UNKNOWN order is refused with 409, pay on
PAYMENT_DECLINED tries again, and pay on an order whose payment is under way
answers the order as it stands without a second payment. The long poll
answers at once when the version asked with differs from the order's (-1
asks where it stands now). A request without the token gets 401 before its
body is read; a body over 1 MB is refused with 413 from its Content-Length.

Example:
  korvane-control-stub --token s3cret --assets ~/backdrops --state /tmp/control.json
  curl -X POST -H 'Authorization: Bearer s3cret' \
       http://127.0.0.1:7420/_admin/faults -d '{"terminal":"offline"}'
  curl -X POST -H 'Authorization: Bearer s3cret' \
       http://127.0.0.1:7420/_admin/faults -d '{"lose_reply":["pay"],"lose_reply_as":"502"}'

When it listens it prints one line to standard output:
  korvane-control-stub: listening on http://127.0.0.1:PORT/
and then one line per request to standard error: method, path, status, time.)";

// Prints the message to stderr with the program's prefix and returns 2, which main uses as its
// exit status for every usage or start-up failure.
int fail(const QString &message)
{
    std::fprintf(stderr, "korvane-control-stub: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-control-stub"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in for Korvane Control, for trying and testing the kiosk."));
    // Declared as an ordinary option, so main decides itself that the help includes moreHelp and
    // where it is written.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    // Defaults to "7420"; the value is range-checked by hand further down.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (7420; 0 picks a free one)."),
                                  QStringLiteral("N"), QStringLiteral("7420"));
    // When neither this nor --token-file is given, the token stays empty.
    const QCommandLineOption token(QStringLiteral("token"),
                                   QStringLiteral("The kiosk token (empty: the kiosk sends \"Bearer \")."),
                                   QStringLiteral("T"));
    // Only the first line is read, then trimmed, so a trailing newline in the file never becomes
    // part of the token.
    const QCommandLineOption tokenFile(QStringLiteral("token-file"),
                                       QStringLiteral("Reads the token from the first line of FILE, which other "
                                                      "users cannot see the way they see a command line."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption assets(QStringLiteral("assets"),
                                    QStringLiteral("Serves the files of DIR under assets/ (backdrop photos, video)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Keeps orders, counters and switches in FILE across restarts."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption faults(QStringLiteral("faults"),
                                    QStringLiteral("Switches to start with, as a JSON object (see below)."),
                                    QStringLiteral("JSON"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed for the fault shares and invented numbers (1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    // Folded into faultChanges after --faults is read, so it wins over a terminal_provider key
    // given there.
    const QCommandLineOption provider(QStringLiteral("provider"),
                                      QStringLiteral("The terminal provider health reports (stub); the same as "
                                                     "the terminal_provider switch."),
                                      QStringLiteral("WORD"));
    parser.addOptions({help, port, token, tokenFile, assets, state, faults, seed, provider});
    // parse rather than process, so an unknown option comes back as error text and is reported
    // through fail instead of the parser exiting on its own.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    // Stray positional arguments count as misuse. The same help then goes to stderr with status 2,
    // while --help writes it to stdout and returns 0.
    if (parser.isSet(help) || !parser.positionalArguments().isEmpty()) {
        const QByteArray text = (parser.helpText() + QString::fromUtf8(moreHelp) + QLatin1Char('\n')).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), parser.isSet(help) ? stdout : stderr);
        return parser.isSet(help) ? 0 : 2;
    }

    StubOptions options;
    bool ok = false;
    // toUInt accepts numbers wider than 16 bits, so the range is checked here. For example,
    // "70000" parses but is refused, while "0" lets start pick a free port.
    const uint portNumber = parser.value(port).toUInt(&ok);
    if (!ok || portNumber > 65535)
        return fail(QStringLiteral("--port takes a number from 0 to 65535"));
    // Defaults to "1"; text that is not a whole number fails here.
    options.seed = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed takes a whole number"));
    // Giving both is refused rather than letting one of them win silently.
    if (parser.isSet(token) && parser.isSet(tokenFile))
        return fail(QStringLiteral("give --token or --token-file, not both"));
    options.token = parser.value(token);
    // The file's first line replaces the empty value that was taken from the unset --token.
    if (parser.isSet(tokenFile)) {
        QFile file(parser.value(tokenFile));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        options.token = QString::fromUtf8(file.readLine()).trimmed();
    }
    options.assetsDir = parser.value(assets);
    // An empty value means no assets; a path that is not an existing folder is refused before the
    // server starts.
    if (!options.assetsDir.isEmpty() && !QFileInfo(options.assetsDir).isDir())
        return fail(QStringLiteral("--assets: %1 is not a folder").arg(options.assetsDir));
    options.stateFile = parser.value(state);
    if (parser.isSet(faults)) {
        try {
            // Unreadable text is caught as JsonTypeError. Readable JSON that is not an object,
            // such as "[1]" or "3", is refused by the check just below.
            options.faultChanges = JsonRead::parse(parser.value(faults).toUtf8());
        } catch (const JsonTypeError &) {
            return fail(QStringLiteral("--faults takes a JSON object"));
        }
        if (!options.faultChanges.is_object())
            return fail(QStringLiteral("--faults takes a JSON object"));
    }
    // faultChanges starts as an empty object, so this also works when --faults was not given.
    if (parser.isSet(provider))
        options.faultChanges["terminal_provider"] = JsonRead::toStd(parser.value(provider));

    // The server keeps a reference to the scheduler, so the scheduler is declared first and
    // outlives the server on main's stack.
    SystemScheduler scheduler;
    ControlStubServer server(scheduler, std::move(options));
    QString error;
    // The port is narrowed to 16 bits only after the range check above has passed.
    if (!server.start(quint16(portNumber), &error))
        return fail(error);
    // The port comes from the server rather than from the option, so with --port 0 the printed
    // line shows the port actually picked. The flush sends the line out at once even when stdout
    // is a pipe.
    std::printf("korvane-control-stub: listening on http://127.0.0.1:%u/\n", unsigned(server.port()));
    std::fflush(stdout);
    // Runs the event loop in which every request is handled.
    return QCoreApplication::exec();
}
