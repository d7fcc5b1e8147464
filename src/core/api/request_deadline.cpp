#include "core/api/request_deadline.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// Marks a reply that its deadline aborted: Qt reports that abort like any
// other ("Operation canceled").
constexpr char expiredProperty[] = "korvaneDeadlineExpired";

// The words staff read when a connection test fails; Qt's own texts name the
// host and port, which they typed themselves and do not need repeated.
QString causeOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connection closed by the other side");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("time-out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("secure connection failed");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("network unreachable");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("proxy failure");
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("not an HTTP answer");
    default:
        return QStringLiteral("network failure");
    }
}

} // namespace

namespace RequestDeadline {

void arm(QNetworkReply *reply, std::chrono::milliseconds limit)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    // A coarse timer may fire a little early, which would cut off a reply
    // that still had time.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        // Aborting finishes the reply at once, and whoever awaits it may
        // resume and delete it (and this timer with it) right there: not
        // while the timer is still sending its signal.
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (reply->isFinished())
                    return;
                reply->setProperty(expiredProperty, true);
                reply->abort();
            },
            Qt::QueuedConnection);
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(limit);
}

QString noAnswerText(const QString &party, std::chrono::milliseconds limit)
{
    return QStringLiteral("No answer from %1 within %2 s").arg(party, QString::number(limit.count() / 1000.0));
}

std::optional<TransportError> failureOf(const QNetworkReply &reply, const QString &party,
                                        std::chrono::milliseconds limit)
{
    const QNetworkReply::NetworkError error = reply.error();
    // Codes from 200 on are HTTP statuses that Qt gives a name; such a reply
    // is an answer. Below 200 the transfer never started or broke off.
    const bool brokeOff = error != QNetworkReply::NoError && int(error) < 200;
    const bool answered = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (answered && !brokeOff)
        return std::nullopt;
    if (reply.property(expiredProperty).toBool() || error == QNetworkReply::TimeoutError)
        return TransportError(TransportError::Kind::timeout, noAnswerText(party, limit), QStringLiteral("time-out"));
    return TransportError(TransportError::Kind::network, reply.errorString(), causeOf(error));
}

} // namespace RequestDeadline
