#include "core/api/preview_control_client.h"

#include "core/api/control_errors.h"
#include "core/api/failure_text.h"
#include "core/api/preview_cache.h"
#include "core/api/reply_decoding.h"
#include "core/api/request_deadline.h"
#include "build_config.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Long enough for the three calls of one refresh, short enough that a
// change on the portal shows at the next refresh.
constexpr qint64 reuseWindowMs = 5000;

// The stored copy, when there is one that still reads.
std::optional<PreviewData> storedPreview()
{
    const std::optional<QString> text = PreviewCache::read();
    if (!text)
        return std::nullopt;
    try {
        return PreviewData::fromText(*text);
    } catch (const JsonTypeError &) {
        return std::nullopt;
    }
}

} // namespace

PreviewControlClient::PreviewControlClient(Scheduler &scheduler, QUrl endpoint, QObject *parent)
    : DemoControlClient(scheduler, parent), m_endpoint(std::move(endpoint)),
      m_network(this)
{
}

PreviewControlClient::~PreviewControlClient() = default;

QUrl PreviewControlClient::cloudEndpoint()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(BuildConfig::cloudHost));
    url.setPath(QStringLiteral("/api/kiosk/preview"));
    return url;
}

void PreviewControlClient::dispose()
{
    m_network.close();
    DemoControlClient::dispose();
}

void PreviewControlClient::abortCallsUnderWay()
{
    m_network.abortUnderWay();
    DemoControlClient::abortCallsUnderWay();
}

QCoro::Task<PreviewControlClient::Fetched> PreviewControlClient::fetch()
{
    QNetworkAccessManager &network = m_network.open();
    QNetworkRequest request(m_endpoint);
    // The preview is public; no token goes to the portal.
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = network.get(request);
    co_await m_network.follow(reply, m_requestTimeout);

    const std::optional<TransportError> failure =
        RequestDeadline::failureOf(*reply, QStringLiteral("the portal"), m_requestTimeout);
    const int status = failure ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed and has nothing to read.
    const QByteArray contentType = failure ? QByteArray() : reply->rawHeader("Content-Type");
    const QByteArray body = failure ? QByteArray() : reply->readAll();
    m_network.done(reply);

    if (failure)
        throw *failure;
    if (status == 404)
        throw ControlException(QStringLiteral("The kiosk preview is switched off on %1.").arg(host()), 404);
    if (status > 399)
        throw ControlException(QStringLiteral("%1 answered HTTP %2").arg(host()).arg(status), status);

    const std::optional<QString> text = decodeBodyText(body, contentType);
    if (!text)
        throw JsonTypeError("the preview is not text in its declared character set");
    Fetched fetched;
    fetched.data = PreviewData::fromText(*text);
    fetched.text = *text;
    co_return fetched;
}

QCoro::Task<PreviewData> PreviewControlClient::loadFromPortal()
{
    return load(true);
}

QCoro::Task<PreviewData> PreviewControlClient::load()
{
    return load(false);
}

QCoro::Task<PreviewData> PreviewControlClient::load(bool portalOnly)
{
    if (!portalOnly && m_data && m_loadedAt) {
        const qint64 age = m_loadedAt->msecsTo(scheduler().now());
        if (age >= 0 && age < reuseWindowMs) {
            // A copy: QCoro 0.8 moves from an lvalue handed to co_return,
            // which would empty the held preview.
            PreviewData held = *m_data;
            co_return held;
        }
    }

    QPointer<PreviewControlClient> self(this);
    const QString portal = host();
    std::optional<Fetched> fetched;
    std::optional<ControlException> refused;
    std::exception_ptr failure;
    try {
        Fetched reply = co_await fetch();
        fetched.emplace(std::move(reply));
    } catch (const ControlException &e) {
        refused = e;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        throw ControlException(QStringLiteral("Cannot reach %1 (client closed)").arg(portal));

    if (fetched) {
        m_data = fetched->data;
        m_loadedAt = scheduler().now();
        PreviewCache::write(fetched->text);
        co_return fetched->data;
    }
    if (refused) {
        if (refused->statusCode() == 404) {
            // Switched off means switched off: neither the held preview nor
            // an old reuse window may keep the gym on screen. The stored copy
            // stays for when only the connection is lost.
            m_data.reset();
            m_loadedAt.reset();
        }
        throw *refused;
    }
    // The load time stays as it was, so the next call tries the portal again.
    if (!portalOnly && m_data) {
        PreviewData held = *m_data;
        co_return held;
    }
    if (std::optional<PreviewData> stored = portalOnly ? std::nullopt : storedPreview()) {
        m_data = stored;
        co_return *stored;
    }
    throw ControlException(
        QStringLiteral("Cannot reach %1 (%2)").arg(portal, failureText(failure)));
}

QCoro::Task<ControlHealth> PreviewControlClient::health()
{
    const PreviewData data = co_await load();
    Q_UNUSED(data)
    ControlHealth health;
    health.version = QStringLiteral("preview");
    health.platformReachable = true;
    health.kioskEnabled = true;
    health.terminal = QStringLiteral("online");
    health.terminalProvider = QStringLiteral("preview");
    health.printer = QStringLiteral("ready");
    co_return health;
}

QCoro::Task<Appearance> PreviewControlClient::appearance()
{
    const PreviewData data = co_await load();
    co_return data.config;
}

QCoro::Task<Catalog> PreviewControlClient::catalog()
{
    const PreviewData data = co_await load();
    co_return data.catalog;
}

std::optional<MemberMatch> PreviewControlClient::lookupMember(const QString &key) const
{
    return memberTable().find(key);
}

MemberTable PreviewControlClient::memberTable() const
{
    return m_data ? m_data->members : MemberTable();
}

CodeTable PreviewControlClient::couponTable() const
{
    return m_data ? m_data->coupons : CodeTable();
}

CodeTable PreviewControlClient::giftCardTable() const
{
    return m_data ? m_data->giftCardCodes : CodeTable();
}

Catalog PreviewControlClient::profileCatalog() const
{
    return m_data ? m_data->catalog : Catalog();
}
