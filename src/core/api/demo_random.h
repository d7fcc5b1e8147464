#pragma once

#include <QRandomGenerator>
#include <QString>

// The demo's invented numbers: authorisation codes, receipt numbers and
// gift card codes. Seeded from the system unless a test hands in its own
// generator, so that a run can be repeated exactly.
class DemoRandom {
public:
    DemoRandom();
    explicit DemoRandom(QRandomGenerator generator);

    // 100000 to 999998, in decimal.
    QString authCode();
    // 100 to 999, with leading zeros to seven digits: "0000347".
    QString receiptNumber();
    // "GC-", four characters, "-", four more, over an alphabet without the
    // look-alikes I, O, 0 and 1.
    QString giftCardCode();

    static constexpr char16_t giftCardAlphabet[] = u"ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

private:
    QRandomGenerator m_generator;
};
