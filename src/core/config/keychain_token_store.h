#pragma once

#include "core/config/token_store.h"

#include <chrono>

// The token in the platform's credential store through QtKeychain: Windows
// Credential Manager on the kiosk PCs, the Secret Service on Linux. The
// insecure plain-text fallback of QtKeychain stays off: when no store answers,
// the caller decides what to do with the token.
class KeychainTokenStore final : public TokenStore {
public:
    explicit KeychainTokenStore(QString service = QStringLiteral("Korvane Kiosk"),
                                QString key = QStringLiteral("token"));

    QCoro::Task<Result> read() override;
    QCoro::Task<Result> write(QString token) override;
    QCoro::Task<Result> remove() override;

    // A store that never answers (a Secret Service waiting on an unlock
    // prompt nobody sees) must not keep the kiosk from booting.
    static constexpr std::chrono::seconds answerTimeout{15};

private:
    QString m_service;
    QString m_key;
};
