#include "network_image_loader.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A picture that has not arrived by then is not coming.
constexpr int transferTimeoutMs = 30000;

} // namespace

NetworkImageLoader::NetworkImageLoader()
    // The last request to finish may hold the last reference while its reply
    // is still signalling, so the manager is deleted from the event loop.
    : m_network(new QNetworkAccessManager, [](QNetworkAccessManager *network) { network->deleteLater(); })
{
}

NetworkImageLoader::~NetworkImageLoader() = default;

QCoro::Task<QImage> NetworkImageLoader::load(QString url, QMap<QString, QString> headers)
{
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
    co_await reply;
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image = QImage::fromData(reply->readAll());
    reply->deleteLater();
    co_return image;
}
