#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QMap>
#include <QString>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QUrl;

// Same scheme, host and port: the kiosk's credentials go only to Control
// itself, never to another host that a picture's address points at.
bool sameOrigin(const QUrl &a, const QUrl &b);

// Fetches pictures over HTTP(S) and decodes them. A loader may be destroyed
// while pictures are on their way: its requests finish on their own and the
// network manager goes once the last of them has.
class NetworkImageLoader {
public:
    NetworkImageLoader();
    ~NetworkImageLoader();
    NetworkImageLoader(const NetworkImageLoader &) = delete;
    NetworkImageLoader &operator=(const NetworkImageLoader &) = delete;

    // The picture at `url`, asked for with `headers`; a null image when it
    // cannot be fetched (no answer, an error status, not all of it within
    // `deadline` when one is given) or decoded.
    QCoro::Task<QImage> load(QString url, QMap<QString, QString> headers,
                             std::chrono::milliseconds deadline = std::chrono::milliseconds::zero());

private:
    std::shared_ptr<QNetworkAccessManager> m_network;
};
