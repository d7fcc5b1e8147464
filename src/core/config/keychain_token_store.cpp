#include "core/config/keychain_token_store.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

using Status = TokenStore::Status;
using Result = TokenStore::Result;

// A job is deleted from the event loop, never from inside the delivery of its
// own finished() signal, which is where the awaiting code resumes.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename Job>
using JobPtr = std::unique_ptr<Job, DeleteLater>;

template <typename Job>
JobPtr<Job> makeJob(const QString &service, const QString &key)
{
    JobPtr<Job> job(new Job(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts `job` and waits for its end; false when the store gave no answer in
// time.
QCoro::Task<bool> finish(QKeychain::Job *job)
{
    auto finished = qCoro(job, &QKeychain::Job::finished, KeychainTokenStore::answerTimeout);
    job->start();
    const auto answer = co_await finished;
    co_return answer.has_value();
}

// The job may still end later; it then cleans up after itself.
template <typename Job>
Result abandon(JobPtr<Job> job)
{
    job->setAutoDelete(true);
    job.release();
    return {Status::unreachable, {},
            QStringLiteral("no answer from the credential store within %1 s")
                .arg(KeychainTokenStore::answerTimeout.count())};
}

Result outcomeOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return {Status::ok, {}, {}};
    case QKeychain::EntryNotFound:
        return {Status::notFound, {}, {}};
    default:
        return {Status::unreachable, {},
                QStringLiteral("error %1: %2").arg(int(job.error())).arg(job.errorString())};
    }
}

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service, QString key)
    : m_service(std::move(service)), m_key(std::move(key))
{
}

QCoro::Task<TokenStore::Result> KeychainTokenStore::read()
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, m_key);
    if (!co_await finish(job.get()))
        co_return abandon(std::move(job));
    Result result = outcomeOf(*job);
    if (result.status == Status::ok)
        result.token = job->textData();
    co_return result;
}

QCoro::Task<TokenStore::Result> KeychainTokenStore::write(QString token)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, m_key);
    job->setTextData(token);
    if (!co_await finish(job.get()))
        co_return abandon(std::move(job));
    co_return outcomeOf(*job);
}

QCoro::Task<TokenStore::Result> KeychainTokenStore::remove()
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, m_key);
    if (!co_await finish(job.get()))
        co_return abandon(std::move(job));
    co_return outcomeOf(*job);
}
