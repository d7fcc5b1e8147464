/*
 * Serves the kiosk's Control API on localhost from a demo client, with faults that can be switched
 * on. Each request's token is checked by the listener before its body is read, and again in
 * handleRequest. Admin paths read or change the fault switches, present a card or report stats.
 * Every other request draws a seeded Fate and goes to the kiosk routes, the order long poll or the
 * asset files. Replies pass through deliver, which may cut JSON short, take a pending reply loss
 * and add latency through later. When a state file is given, start loads it and persist rewrites
 * it whenever the saved JSON would change.
 */
#include "control_stub_server.h"

#include "kiosk_routes.h"

#include <QtHttpServer/QHttpServerRequest>

#include <QCryptographicHash>
#include <QPointer>
#include <QTcpSocket>

#include <cstdio>

namespace {

// The kiosk asks with 25 s and gives up after 35 s; a longer wait only
// holds a connection nobody listens on.
constexpr qint64 maxLongPollSeconds = 30;

// Compared through their digests, so the time taken says nothing about how
// much of a guessed token was right, nor about the token's length.
bool sameSecret(const QByteArray &given, const QByteArray &expected)
{
    // Both sides are hashed to 32 bytes, so the loop runs the full length every time and never
    // stops at the first difference.
    const QByteArray a = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(expected, QCryptographicHash::Sha256);
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

// "Bearer <token>"; HTTP parsers drop the blank that ends "Bearer " when the
// token is empty, so the scheme alone stands for the empty token.
std::optional<QByteArray> bearerToken(const QByteArray &header)
{
    const QByteArray value = header.trimmed();
    // The scheme is matched without regard to case, so "bearer abc " gives "abc"; "BearerX" is
    // refused, because a blank must follow the scheme.
    if (value.size() < 6 || value.left(6).compare("Bearer", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (value.size() == 6)
        return QByteArray();
    if (value.at(6) != ' ')
        return std::nullopt;
    return value.mid(7).trimmed();
}

void logToStderr(const QString &line)
{
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

// A reply cut off half way: what a proxy or a crashed Control leaves behind.
QByteArray cutShort(const QByteArray &body)
{
    // Keeps half of the body, but at least one byte: a 10-byte body becomes 5 bytes, and a 1-byte
    // body stays whole.
    return body.left(std::max<qsizetype>(1, body.size() / 2));
}

} // namespace

// m_random folds both halves of the 64-bit seed into 32 bits by XOR. The demo gets a separate
// generator mixed from the same seed, so for a given seed both sequences repeat.
ControlStubServer::ControlStubServer(Scheduler &scheduler, StubOptions options, QObject *parent)
    : QAbstractHttpServer(parent), m_scheduler(scheduler), m_options(std::move(options)),
      m_demo(std::make_shared<DemoControlClient>(scheduler)), m_waiters(scheduler),
      m_assets(m_options.assetsDir), m_random(quint32(m_options.seed ^ (m_options.seed >> 32)))
{
    // Without a log callback, every line goes to stderr.
    if (!m_options.log)
        m_options.log = logToStderr;
    if (!m_options.stateFile.isEmpty())
        m_stateFile.emplace(m_options.stateFile);
    m_demo->setRandomGenerator(QRandomGenerator(quint32(m_options.seed * 2654435761ULL + 1)));
    connect(m_demo.get(), &ControlClient::orderEvent, this, &ControlStubServer::orderEvent);
}

ControlStubServer::~ControlStubServer()
{
    // Requests still waiting on the demo keep it alive; its payment must not
    // go on without anyone to keep its state.
    disconnect(m_demo.get(), nullptr, this, nullptr);
    m_demo->dispose();
}

bool ControlStubServer::start(quint16 port, QString *error)
{
    std::optional<StubState> restored;
    // A load that reports a failure stops start. A load with no failure and no state leaves
    // restored empty, and the server starts fresh.
    if (m_stateFile) {
        QString failure;
        restored = m_stateFile->load(&failure);
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
    }
    StubFaults faults = restored ? restored->faults : StubFaults();
    try {
        // The command-line changes are merged over the restored faults, so --faults takes
        // precedence over the saved switches.
        faults = faults.merged(m_options.faultChanges);
    } catch (const FaultsError &refused) {
        *error = QStringLiteral("--faults: %1").arg(refused.message());
        return false;
    }
    // The card wait shapes the payment a restored order goes on with.
    m_demo->setCardWaitMs(faults.cardWaitMs);
    if (restored) {
        m_stats = restored->stats;
        m_demo->restore(restored->demo);
        // Unless --faults set next_outcome, the outcome the restored demo is still holding
        // replaces the saved one.
        if (!m_options.faultChanges.contains("next_outcome"))
            faults.nextOutcome = m_demo->nextOutcome();
    }
    applyFaults(faults);

    auto *listener =
        new StubListener(this, [this](const RequestHead &head) { return refusal(head); }, m_options.log, this);
    // Only the loopback address is bound. The listener runs refusal on each request head before
    // the body is read.
    if (!listener->listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(listener->errorString());
        delete listener;
        return false;
    }
    bind(listener);
    // Read back from the listener, so a port of 0 reports the port the system picked.
    m_port = listener->serverPort();
    // Saves the merged state at once, so a restart sees the applied faults even if no request ever
    // arrives.
    persist();
    return true;
}

StubFaults ControlStubServer::faults() const
{
    // The demo lets go of a chosen outcome once a payment has used it.
    StubFaults current = m_faults;
    current.nextOutcome = m_demo->nextOutcome();
    return current;
}

void ControlStubServer::applyFaults(const StubFaults &faults)
{
    m_faults = faults;
    m_demo->setNextOutcome(faults.nextOutcome);
    m_demo->setCardWaitMs(faults.cardWaitMs);
}

bool ControlStubServer::authorized(const StubRequest &request, bool tokenInQuery) const
{
    const QByteArray expected = m_options.token.toUtf8();
    if (request.hasHeader("Authorization")) {
        const std::optional<QByteArray> given = bearerToken(request.header("Authorization"));
        if (given && sameSecret(*given, expected))
            return true;
    }
    // The query token is tried only for assets, and only when no Authorization header matched.
    if (tokenInQuery && request.query.hasQueryItem(QStringLiteral("token"))) {
        // The kiosk writes the token with form encoding, where "+" is a blank.
        QString given = request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyEncoded);
        // "a+b" becomes "a%20b" and decodes to "a b"; a literal plus arrives as "%2B" and survives
        // decoding.
        given.replace(QLatin1Char('+'), QLatin1String("%20"));
        return sameSecret(QByteArray::fromPercentEncoding(given.toLatin1()), expected);
    }
    return false;
}

std::optional<StubReply> ControlStubServer::refusal(const RequestHead &head) const
{
    const StubRequest &request = head.request;
    // The same admin and asset split as handleRequest; admin paths never accept the query token.
    const bool admin = request.path == QLatin1String("/_admin") || request.path.startsWith(QLatin1String("/_admin/"));
    const bool asset = !admin && request.path.startsWith(QLatin1String("/assets/"));
    if (!authorized(request, asset)) {
        return StubReply::message(401, admin ? QStringLiteral("The token is not accepted")
                                             : QStringLiteral("The kiosk token is not accepted"));
    }
    // A missing Content-Length counts as zero, so only a declared length over maxBodyBytes is
    // refused here.
    if (head.contentLength.value_or(0) > maxBodyBytes)
        return StubReply::message(413, QStringLiteral("A request body may be at most 1 MB"));
    return std::nullopt;
}

ControlStubServer::Fate ControlStubServer::drawFate(const QString &endpoint)
{
    // Three draws for every request, whatever the switches say, so that a
    // seed gives the same fates to the same sequence of requests.
    const double drop = m_random.generateDouble();
    const double error = m_random.generateDouble();
    const double notJson = m_random.generateDouble();
    Fate fate;
    fate.endpoint = endpoint;
    // A base latency of 200 ms plus 300 ms listed for this endpoint delays the reply by 500 ms.
    fate.latencyMs = m_faults.latencyMs + m_faults.delayMsBy.value(endpoint, 0);
    fate.drop = drop < m_faults.dropShare;
    // A dropped request cannot also be an error. notJson is decided independently and only takes
    // effect in deliver.
    fate.error = !fate.drop && error < m_faults.errorShare;
    fate.notJson = notJson < m_faults.notJsonShare;
    return fate;
}

void ControlStubServer::later(qint64 ms, std::function<void()> fn)
{
    // A zero or negative delay runs fn at once, before later returns.
    if (ms <= 0) {
        fn();
        return;
    }
    // Each timer handle is kept in m_delayed under a fresh key, so it outlives this call until it
    // fires.
    const quint64 key = m_nextDelayed++;
    m_delayed[key] = m_scheduler.singleShot(ms, [this, key, fn = std::move(fn)] {
        // Taken out before the call: the handle must not be destroyed while
        // its own timer runs this.
        TimerHandle self = std::move(m_delayed[key]);
        m_delayed.erase(key);
        fn();
    });
}

void ControlStubServer::deliver(const Exchange &exchange, StubReply reply, const Fate &fate)
{
    // Only 200 JSON replies are cut, so error messages and other content types keep their whole
    // bodies.
    if (fate.notJson && reply.status == 200 && reply.contentType.startsWith("application/json"))
        reply.body = cutShort(reply.body);
    // Taken now, when Control has acted, so that a second request to the
    // same endpoint meanwhile cannot take this one's loss.
    const std::optional<QString> loss = takeLoss(fate.endpoint);
    later(fate.latencyMs, [exchange, reply = std::move(reply), loss] {
        if (loss)
            exchange->lose(reply, *loss);
        else
            exchange->send(reply);
    });
}

std::optional<QString> ControlStubServer::takeLoss(const QString &endpoint)
{
    // Each matching entry is removed once, so an endpoint listed twice loses its next two replies.
    // The shortened list is saved at once.
    if (endpoint.isEmpty() || !m_faults.loseReply.removeOne(endpoint))
        return std::nullopt;
    persist();
    return m_faults.loseReplyAs;
}

bool ControlStubServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const StubRequest req = StubRequest::from(request);
    auto exchange = std::make_shared<StubExchange>(makeResponder(request, socket), socket, req.method,
                                                   req.loggablePath(), m_options.log);

    // Admin requests skip the fault draw and latency and are answered directly.
    if (req.path == QLatin1String("/_admin") || req.path.startsWith(QLatin1String("/_admin/"))) {
        if (!authorized(req, false))
            exchange->send(StubReply::message(401, QStringLiteral("The token is not accepted")));
        else
            serveAdmin(exchange, req);
        // Saved after every admin request, since a POST may have changed the faults or presented a
        // card.
        persist();
        return true;
    }

    // The listener turned away requests without the token before reading
    // their bodies; this holds the same line for any that reach here.
    const bool asset = req.path.startsWith(QLatin1String("/assets/"));
    if (!authorized(req, asset)) {
        exchange->send(StubReply::message(401, QStringLiteral("The kiosk token is not accepted")));
        return true;
    }
    // Drawn before a route is chosen, so 404s and asset requests use up draws too.
    const Fate fate = drawFate(KioskRoutes::endpoint(req.path));
    if (fate.drop) {
        later(fate.latencyMs, [exchange] { exchange->drop(); });
        return true;
    }
    if (fate.error) {
        later(fate.latencyMs, [exchange] { exchange->send(StubReply::htmlError()); });
        return true;
    }
    if (asset) {
        serveAsset(exchange, req, fate);
    } else if (KioskRoutes::handles(req.path)) {
        serveKiosk(exchange, req, fate);
    } else if (req.path.startsWith(QLatin1String("/orders/")) && req.path.count(QLatin1Char('/')) == 2) {
        serveOrder(exchange, req, fate);
    } else {
        deliver(exchange, StubReply::message(404, QStringLiteral("Not found")), fate);
    }
    return true;
}

void ControlStubServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // handleRequest answers every request.
}

QCoro::Task<void> ControlStubServer::serveKiosk(Exchange exchange, StubRequest request, Fate fate)
{
    // The coroutine may resume after the server is destroyed. self tells whether the server still
    // exists, and the local demo pointer keeps the demo alive across the await.
    QPointer<ControlStubServer> self(this);
    std::shared_ptr<DemoControlClient> demo = m_demo;
    const bool pay = request.method == "POST" && request.path.endsWith(QLatin1String("/pay"));
    const bool cancel = request.method == "POST" && request.path.endsWith(QLatin1String("/pay/cancel"));
    // Counted before the answer, so a pay that fails still counts. The id is the third
    // '/'-separated section, which for "/x/7/pay" is "7".
    if (pay)
        m_stats.payCalled(request.path.section(QLatin1Char('/'), 2, 2));
    if (cancel)
        m_stats.cancelCalled(request.path.section(QLatin1Char('/'), 2, 2));

    KioskRoutes::Answer answer = co_await KioskRoutes::answer(demo, std::move(request), faults());
    // A server that is gone has closed its connections.
    if (!self)
        co_return;
    if (answer.created)
        m_stats.orderCreated(*answer.created);
    if (answer.seen)
        m_stats.orderSeen(*answer.seen);
    // Uses answer.seen for the id, so a started payment must come with a seen order.
    if (answer.paymentStarted)
        m_stats.paymentStarted(answer.seen->id);
    // Saved before the reply goes out, so the state on disk already reflects what the kiosk is
    // told.
    persist();
    deliver(exchange, std::move(answer.reply), fate);
}

StubReply ControlStubServer::orderNow(const QString &orderId) const
{
    const std::optional<Order> current = m_demo->knownOrder(orderId);
    if (!current)
        return StubReply::message(404, QStringLiteral("Unknown order"));
    return StubReply::json(200, current->toJson());
}

void ControlStubServer::serveOrder(const Exchange &exchange, const StubRequest &request, const Fate &fate)
{
    if (request.method != "GET") {
        deliver(exchange, StubReply::message(405, QStringLiteral("Method not allowed")), fate);
        return;
    }
    const QString orderId = request.path.section(QLatin1Char('/'), 2, 2);
    qint64 waitSeconds = 0;
    std::optional<qint64> version;
    bool ok = true;
    if (request.query.hasQueryItem(QStringLiteral("wait")))
        waitSeconds = request.query.queryItemValue(QStringLiteral("wait")).toLongLong(&ok);
    if (ok && request.query.hasQueryItem(QStringLiteral("version")))
        version = request.query.queryItemValue(QStringLiteral("version")).toLongLong(&ok);
    if (!ok) {
        deliver(exchange, StubReply::message(400, QStringLiteral("\"wait\" and \"version\" must be whole numbers")),
                fate);
        return;
    }
    // wait=120 becomes 30, and wait=-5 becomes 0.
    waitSeconds = std::clamp<qint64>(waitSeconds, 0, maxLongPollSeconds);

    // A version other than the order's, such as -1 from a kiosk that wants
    // to know where an order stands right now, is answered at once.
    const std::optional<Order> current = m_demo->knownOrder(orderId);
    // The request waits only when the order is known, the kiosk's version matches the current one,
    // and the wait is positive.
    if (!current || !version || *version != current->version || waitSeconds == 0) {
        deliver(exchange, orderNow(orderId), fate);
        return;
    }
    // On a changed order, its JSON is sent. Otherwise the reply is built from the order's current
    // state, and delivery still goes through the same fate.
    m_waiters.wait(orderId, *version, waitSeconds * 1000,
                   [this, exchange, orderId, fate](const std::optional<Order> &changed) {
                       deliver(exchange, changed ? StubReply::json(200, changed->toJson()) : orderNow(orderId), fate);
                   });
}

void ControlStubServer::serveAsset(const Exchange &exchange, const StubRequest &request, const Fate &fate)
{
    const bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        deliver(exchange, StubReply::message(405, QStringLiteral("Method not allowed")), fate);
        return;
    }
    // The path is passed still encoded, so that resolve can decode it one segment at a time.
    const QString relative = request.encodedPath.mid(QStringLiteral("/assets/").size());
    const std::optional<QString> file = m_assets.resolve(relative);
    if (!file) {
        deliver(exchange, StubReply::message(404, QStringLiteral("Not found")), fate);
        return;
    }
    // Latency is added before serving. The path, the Range header and the HEAD flag are copied
    // into the lambda, which may run after the request is gone.
    later(fate.latencyMs, [exchange, path = *file, range = request.header("Range"), head] {
        AssetFiles::serve(exchange, path, range, head);
    });
}

void ControlStubServer::serveAdmin(const Exchange &exchange, const StubRequest &request)
{
    // For "/_admin" itself, what is empty and falls through to 404.
    const QString what = request.path.mid(QStringLiteral("/_admin/").size());
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    if (what == QLatin1String("faults") && get) {
        exchange->send(StubReply::json(200, faults().toJson()));
    } else if (what == QLatin1String("faults") && post) {
        try {
            // Merged onto faults() rather than m_faults, so the next outcome starts from what the
            // demo holds now. A refused merge changes nothing.
            const StubFaults next = faults().merged(StubBody::object(request.body));
            applyFaults(next);
            exchange->send(StubReply::json(200, faults().toJson()));
        } catch (const FaultsError &refused) {
            exchange->send(StubReply::message(400, refused.message()));
        } catch (const BadRequest &refused) {
            exchange->send(StubReply::message(400, refused.message()));
        }
    } else if (what == QLatin1String("present-card") && post) {
        // Succeeds only while a payment is waiting for a card; otherwise the request gets a 409.
        if (m_demo->presentCard()) {
            Json out = Json::object();
            out["presented"] = true;
            exchange->send(StubReply::json(200, out));
        } else {
            exchange->send(StubReply::message(409, QStringLiteral("No payment is waiting for a card")));
        }
    } else if (what == QLatin1String("stats") && get) {
        exchange->send(StubReply::json(200, m_stats.toJson()));
    } else if (what == QLatin1String("faults") || what == QLatin1String("present-card")
               || what == QLatin1String("stats")) {
        exchange->send(StubReply::message(405, QStringLiteral("Method not allowed")));
    } else {
        exchange->send(StubReply::message(404, QStringLiteral("Not found")));
    }
}

void ControlStubServer::orderEvent(const Order &order)
{
    // A demo event updates the stats and the saved state, then answers any long poll waiting on
    // this order.
    m_stats.orderSeen(order);
    persist();
    m_waiters.orderChanged(order);
}

void ControlStubServer::persist()
{
    if (!m_stateFile)
        return;
    // faults() is used, so the saved next outcome is the one the demo currently holds.
    StubState state{m_demo->snapshot(), m_stats, faults()};
    // Health checks and long polls change nothing; a kiosk refreshing every
    // 15 s should not rewrite the file each time.
    const QByteArray text = JsonRead::dump(state.toJson());
    if (text == m_lastSaved)
        return;
    QString error;
    // m_lastSaved changes only on success, so a failed save is tried again at the next persist,
    // even if nothing else has changed.
    if (m_stateFile->save(state, &error))
        m_lastSaved = text;
    else
        m_options.log(QStringLiteral("state not saved: %1").arg(error));
}
