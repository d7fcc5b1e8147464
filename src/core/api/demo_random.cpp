/*
 * Draws the demo's codes from one generator kept for the object's whole life, so successive calls
 * continue the same sequence.
 */
#include "core/api/demo_random.h"

namespace {

constexpr int giftCardLength = 8; // two groups of four
// The array also counts its closing null, hence the minus one; the assert stops the build if the
// alphabet gains or loses a letter.
constexpr int alphabetSize = int(std::size(DemoRandom::giftCardAlphabet)) - 1;
static_assert(alphabetSize == 32);

} // namespace

DemoRandom::DemoRandom() : m_generator(QRandomGenerator::securelySeeded()) {}

DemoRandom::DemoRandom(QRandomGenerator generator) : m_generator(std::move(generator)) {}

QString DemoRandom::authCode()
{
    return QString::number(m_generator.bounded(100000, 999999));
}

QString DemoRandom::receiptNumber()
{
    return QStringLiteral("%1").arg(m_generator.bounded(100, 1000), 7, 10, QLatin1Char('0'));
}

QString DemoRandom::giftCardCode()
{
    QString text;
    text.reserve(giftCardLength);
    for (int i = 0; i < giftCardLength; ++i)
        text.append(QChar(giftCardAlphabet[m_generator.bounded(alphabetSize)]));
    return QStringLiteral("GC-") + text.left(4) + QLatin1Char('-') + text.mid(4);
}
