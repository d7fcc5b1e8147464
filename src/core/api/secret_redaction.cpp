#include "api/secret_redaction.h"

#include <QRegularExpression>

namespace {

const QString kHidden = QStringLiteral("***");

} // namespace

QString redactSecret(QString text, const QString &secret)
{
    if (!secret.isEmpty())
        text.replace(secret, kHidden);
    // Up to the end of the parameter, or of the address within a sentence.
    static const QRegularExpression tokenParameter(QStringLiteral(R"((token=)[^&#\s"'<>]*)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    text.replace(tokenParameter, QStringLiteral("\\1") + kHidden);
    return text;
}
