// korvane-control-probe: asks a Korvane Control what the kiosk would ask,
// with the kiosk's own client, and prints what it read or why it failed.

#include "core/api/control_errors.h"
#include "core/api/failure_text.h"
#include "core/api/live_control_client.h"
#include "core/api/secret_redaction.h"
#include "probe_input.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const char helpText[] = R"(Commands:
  health                      GET health
  config                      GET config (the appearance)
  catalog                     GET catalog
  find TEXT                   look up a member by phone, e-mail or card number
  profile-scan LANG TEXT      open a member profile from a scanned code
  profile-email LANG EMAIL    ask Control to e-mail a profile code
  verify CHALLENGE CODE       check an e-mailed profile code
  check-code CODE ITEMS_JSON  check a coupon or gift card code against cart lines
  create-order ORDER_JSON     create an order
  pay ID                      start the card payment of an order
  cancel ID                   ask to cancel a payment waiting for the card
  order ID VERSION            long-poll an order (answers when its version differs, or after 25 s)
  current-order               the unfinished order Control holds for this kiosk

ITEMS_JSON is a JSON array of cart lines: objects with "type" ("membership", "product" or
"gift_card") and optionally "id", "name", "amount", "currency", "unit" and "recipient"
({"name", "email", "message"}). ORDER_JSON is an object with "items" (such lines) and
optionally "member" ({"id"} for a known member, or "name", "email", "phone", "agreements",
"photo" for a new one), "code" and "email_invoice_to".

Output: on success the record as the kiosk read it, as JSON with Control's own keys and every
default filled in, on stdout; "null" when Control answered that there is none (no member found,
no current order) and for cancel. Exit status 0.
On failure one line on stderr, exit status 1:
  error: <kind>: <message> [status=<HTTP status>]
with kind control (Control answered with an error or an unreadable reply), rejected (a profile
code was refused; with its reason and tries left), timeout, network (no connection) or format
(a reply or an argument that does not read as the expected record).)";

struct Command {
    const char *name;
    int arguments;
};

const Command commands[] = {
    {"health", 0}, {"config", 0}, {"catalog", 0}, {"find", 1}, {"profile-scan", 2},
    {"profile-email", 2}, {"verify", 2}, {"check-code", 2}, {"create-order", 1},
    {"pay", 1}, {"cancel", 1}, {"order", 2}, {"current-order", 0},
};

// Pretty-prints the record with an indent of two, writes it to stdout with fwrite and ends it with
// a newline.
void print(const Json &value)
{
    const std::string text = value.dump(2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// An empty optional becomes JSON null, which is the "null" output for no member found or no
// current order. Otherwise the result is the record's own toJson.
template <typename T>
Json jsonOf(const std::optional<T> &value)
{
    return value ? value->toJson() : Json(nullptr);
}

// Every awaited value goes into a named local first: g++ 12 mishandles
// temporaries that live across a co_await inside a larger expression.
QCoro::Task<Json> run(LiveControlClient &client, QString command, QStringList args)
{
    // main has already checked the name against the commands table and the argument count, so
    // args[0] and args[1] exist in every branch that reads them.
    if (command == u"health") {
        const ControlHealth health = co_await client.health();
        co_return health.toJson();
    }
    if (command == u"config") {
        const Appearance appearance = co_await client.appearance();
        co_return appearance.toJson();
    }
    if (command == u"catalog") {
        const Catalog catalog = co_await client.catalog();
        co_return catalog.toJson();
    }
    if (command == u"find") {
        // An empty optional here means Control found no member, and it prints as null rather than
        // failing.
        const std::optional<MemberMatch> match = co_await client.findMember(args[0]);
        co_return jsonOf(match);
    }
    // The two profile commands send the same request. The field set on the query decides whether
    // Control opens the profile from a scanned code or e-mails a code. args[0] is LANG in both
    // cases.
    if (command == u"profile-scan" || command == u"profile-email") {
        ControlClient::ProfileQuery query;
        if (command == u"profile-scan")
            query.scan = args[1];
        else
            query.email = args[1];
        const ProfileStart start = co_await client.profile(args[0], query);
        co_return start.toJson();
    }
    if (command == u"verify") {
        // The e-mailed code is trimmed, so whitespace around a pasted code is not sent. The
        // challenge is passed as given.
        const MemberProfile profile = co_await client.verifyProfile(args[0], args[1].trimmed());
        co_return profile.toJson();
    }
    if (command == u"check-code") {
        // The cart lines are parsed before any request is made, and parse errors surface through
        // the same failure path as reply errors.
        const QList<CartItem> items = parseCartLines(args[1]);
        const CodeCheck check = co_await client.checkCode(args[0], items);
        co_return check.toJson();
    }
    if (command == u"create-order") {
        const OrderRequest request = parseOrderRequest(args[0]);
        const Order order = co_await client.createOrder(request.items, request.member, request.code,
                                                        request.emailInvoiceTo);
        co_return order.toJson();
    }
    if (command == u"pay") {
        const Order order = co_await client.pay(args[0]);
        co_return order.toJson();
    }
    if (command == u"cancel") {
        co_await client.cancelPayment(args[0]);
        // cancelPayment yields nothing to print, so the probe prints null on success.
        co_return Json(nullptr);
    }
    if (command == u"order") {
        bool ok = false;
        // toLongLong rejects text such as "abc" or "1.5" by clearing ok. The throw happens inside
        // the task, so runCaught carries it out and it prints as a failure line with exit status
        // 1, not as a usage error.
        const qint64 version = args[1].toLongLong(&ok);
        if (!ok)
            throw JsonTypeError("VERSION must be a whole number");
        const Order order = co_await client.order(args[0], version);
        co_return order.toJson();
    }
    // Only current-order reaches this point, because main admits no other name. A new entry in the
    // commands table therefore also needs its own branch above, or it would ask for the current
    // order.
    const std::optional<Order> current = co_await client.currentOrder();
    co_return jsonOf(current);
}

// Holds either a printed value or the captured exception. A null failure means success, and value
// is then the result of run.
struct Outcome {
    Json value;
    std::exception_ptr failure;
};

// QCoro's waitFor does not come back from a task that throws, so the failure
// is caught inside and carried out as a value.
QCoro::Task<Outcome> runCaught(LiveControlClient &client, QString command, QStringList args)
{
    try {
        Json value = co_await run(client, command, args);
        co_return Outcome{std::move(value), nullptr};
    } catch (...) {
        // catch (...) also captures non-Control exceptions such as the VERSION or JSON argument
        // errors, so every failure ends up as a failure line.
        co_return Outcome{Json(), std::current_exception()};
    }
}

// The kind and message come first, then the exception is rethrown only to append fields known for
// its type. For example, a ControlException with status 404 gives "error: control: <message>
// status=404". A ProfileRejected always adds its reason and adds tries_left only when it has one.
// Any other type leaves the line unchanged.
QString failureLine(std::exception_ptr failure)
{
    QString line = QStringLiteral("error: ") + failureKind(failure) + QStringLiteral(": ")
                   + failureText(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const ControlException &e) {
        if (e.statusCode())
            line += QStringLiteral(" status=") + QString::number(*e.statusCode());
    } catch (const ProfileRejected &e) {
        line += QStringLiteral(" reason=") + e.reason();
        if (e.triesLeft())
            line += QStringLiteral(" tries_left=") + QString::number(*e.triesLeft());
    } catch (...) {
    }
    return line;
}

// Returns status 2, which keeps command-line mistakes apart from a failed request (1) and success
// (0).
int usageError(const QString &message)
{
    QTextStream(stderr) << "korvane-control-probe: " << message
                        << "\nTry 'korvane-control-probe --help'.\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-control-probe"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Talks to a Korvane Control the way the kiosk does and prints what it read.\n\n")
        + QString::fromUtf8(helpText));
    parser.addHelpOption();
    QCommandLineOption urlOption(QStringLiteral("url"),
                                 QStringLiteral("Control address (default http://127.0.0.1:7420/)."),
                                 QStringLiteral("URL"), QStringLiteral("http://127.0.0.1:7420/"));
    QCommandLineOption tokenOption(QStringLiteral("token"), QStringLiteral("The kiosk token."),
                                   QStringLiteral("TOKEN"));
    parser.addOption(urlOption);
    parser.addOption(tokenOption);
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("What to ask; see above."));
    parser.addPositionalArgument(QStringLiteral("ARGS"), QStringLiteral("The command's arguments."),
                                 QStringLiteral("[ARGS...]"));
    // process() handles --help itself and also ends the program on an unknown option, before any
    // command is looked at.
    parser.process(app);

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString command = positional.takeFirst();
    const Command *known = nullptr;
    // Linear search over the table. Names are compared exactly, so case or a trailing space makes
    // a command unknown.
    for (const Command &c : commands)
        if (command == QLatin1String(c.name))
            known = &c;
    if (!known)
        return usageError(QStringLiteral("unknown command '%1'").arg(command));
    // The count must match exactly, so missing and extra arguments are both refused. For example,
    // "order 42" gives "'order' takes 2 argument(s), got 1".
    if (positional.size() != known->arguments)
        return usageError(QStringLiteral("'%1' takes %2 argument(s), got %3")
                              .arg(command)
                              .arg(known->arguments)
                              .arg(positional.size()));

    // Like the kiosk, which stores the address with a closing "/", so that a
    // path such as /kiosk is kept when the requests are resolved against it.
    QString url = parser.value(urlOption);
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    // Empty when --token is not given. The empty value is still passed to the client and to
    // redactSecret.
    const QString token = parser.value(tokenOption);
    const QUrl base(url, QUrl::StrictMode);
    // An address without a scheme parses as relative and is refused here with status 2, before the
    // client is built.
    if (!base.isValid() || base.isRelative())
        return usageError(QStringLiteral("--url is not an absolute address"));

    LiveControlClient client(base, token);
    int exitCode = 0;
    // waitFor blocks until the task finishes. runCaught never lets an exception escape, so it
    // always comes back with an Outcome.
    const Outcome outcome = QCoro::waitFor(runCaught(client, command, positional));
    if (outcome.failure) {
        // The line passes through redactSecret with the token before it reaches stderr, so the
        // kiosk token is kept out of the printed error.
        QTextStream(stderr) << redactSecret(failureLine(outcome.failure), token) << '\n';
        exitCode = 1;
    } else {
        print(outcome.value);
    }
    // dispose runs on both the success and the failure path, after the output has been written.
    client.dispose();
    return exitCode;
}
