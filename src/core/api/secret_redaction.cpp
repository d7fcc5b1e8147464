#include "core/api/secret_redaction.h"

#include <QRegularExpression>

namespace {

const QString kHidden = QStringLiteral("***");
// From this length a secret is taken out even from inside a longer word;
// shorter ones only where they stand alone, or every message would lose
// letters to them.
constexpr qsizetype kAlwaysHiddenLength = 8;

bool isWordCharacter(const QString &text, qsizetype index)
{
    return index >= 0 && index < text.size() && text.at(index).isLetterOrNumber();
}

} // namespace

QString redactSecret(QString text, const QString &secret)
{
    if (!secret.isEmpty()) {
        qsizetype from = 0;
        while ((from = text.indexOf(secret, from)) >= 0) {
            const qsizetype end = from + secret.size();
            const bool whole = !(secret.front().isLetterOrNumber() && isWordCharacter(text, from - 1))
                && !(secret.back().isLetterOrNumber() && isWordCharacter(text, end));
            if (whole || secret.size() >= kAlwaysHiddenLength) {
                text.replace(from, secret.size(), kHidden);
                from += kHidden.size();
            } else {
                from += 1;
            }
        }
    }
    // Up to the end of the parameter, or of the address within a sentence.
    static const QRegularExpression tokenParameter(QStringLiteral(R"((token=)[^&#\s"'<>]*)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    text.replace(tokenParameter, QStringLiteral("\\1") + kHidden);
    return text;
}
