#include "ui/media/network_image_loader.h"

#include "core/api/request_deadline.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A picture that has not arrived by then is not coming.
constexpr int transferTimeoutMs = 30000;

} // namespace

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &url) {
        return url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

NetworkImageLoader::NetworkImageLoader() = default;

NetworkImageLoader::~NetworkImageLoader() = default;

QCoro::Task<QImage> NetworkImageLoader::load(QString url, QMap<QString, QString> headers,
                                             std::chrono::milliseconds deadline)
{
    // Made with the first picture asked for: a kiosk whose pictures are all
    // its own never starts the network stack for them. The last request to
    // finish may hold the last reference while its reply is still
    // signalling, so the manager is deleted from the event loop.
    if (!m_network)
        m_network.reset(new QNetworkAccessManager, [](QNetworkAccessManager *network) { network->deleteLater(); });
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    QNetworkRequest request{QUrl(url)};
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    request.setTransferTimeout(transferTimeoutMs);
    // Headers may hold the kiosk's credentials: they do not follow a redirect
    // to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         headers.isEmpty() ? QNetworkRequest::NoLessSafeRedirectPolicy
                                           : QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply *reply = network->get(request);
    if (deadline > std::chrono::milliseconds::zero())
        RequestDeadline::arm(reply, deadline);
    co_await reply;
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image = QImage::fromData(reply->readAll());
    reply->deleteLater();
    co_return image;
}
