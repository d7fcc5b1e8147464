// The real kiosk program in a real window, sold to by a person with a mouse
// and a card reader, against the Control stand-in over real HTTP. Each run
// checks what Control saw (one order, paid as often as the customer asked)
// and what the screen showed (read back with OCR where the probe says the
// text is).

#include "e2e_harness.h"

#include <QDir>
#include <QJsonArray>
#include <QtTest>

using e2e::Probe;

namespace {

const QString token = QStringLiteral("e2e-token-7Qw");
// A member card of the simulated gym, as its reader types it.
const QString memberCard = QStringLiteral("1000001207");
// Long enough that the terminal waits for the card the test presents.
constexpr int cardWaitMs = 600'000;
// The kiosk asks Control again every 15 s; out of service and back takes up
// to two rounds each on a busy machine.
constexpr int refreshDeadlineMs = 60'000;
constexpr int screenDeadlineMs = 20'000;

bool isSettledOn(const Probe &p, const QString &page)
{
    return p.settled() && p.page() == page;
}

} // namespace

class TestE2eSale : public QObject {
    Q_OBJECT

private:
    // Everything one run starts; cleanup() ends it, also after a failed check.
    struct Run {
        QString folder;
        e2e::ControlStub stub;
        e2e::Kiosk kiosk;
        e2e::Display display;
        QStringList evidence;

        explicit Run(const QString &out)
            : folder(out), stub(QStringLiteral(KIOSK_E2E_STUB), out, token),
              kiosk(QStringLiteral(KIOSK_E2E_KIOSK), out + QStringLiteral("/kiosk")), display(out)
        {
        }
    };
    std::unique_ptr<Run> m_run;

    e2e::Kiosk &kiosk() { return m_run->kiosk; }
    e2e::ControlStub &stub() { return m_run->stub; }
    e2e::Display &display() { return m_run->display; }

    QString lastSeen() const
    {
        const auto p = m_run->kiosk.latest();
        return p ? QStringLiteral("last probe line: page %1, service %2, order %3 %4 %5")
                       .arg(p->page(), p->service(), p->orderId(), p->orderState(), p->paymentState())
                 : QStringLiteral("the kiosk wrote no probe line (see %1)").arg(m_run->kiosk.logPath());
    }

    // Waits for a probe line; the failure message says what the kiosk showed.
    std::optional<Probe> await(const std::function<bool(const Probe &)> &test, const QString &what,
                               int deadlineMs = e2e::stepDeadlineMs)
    {
        auto found = kiosk().waitFor(test, deadlineMs);
        if (!found)
            m_run->evidence.append(QStringLiteral("waited for %1; %2").arg(what, lastSeen()));
        return found;
    }

    QString failure() const { return m_run->evidence.isEmpty() ? QString() : m_run->evidence.last(); }

    // Clicks the named control of the newest line.
    bool tap(const QString &name, bool prefix = false)
    {
        const auto p = kiosk().latest();
        if (!p || !display().click(p->control(name, prefix))) {
            m_run->evidence.append(QStringLiteral("could not tap %1: %2; %3").arg(name, display().lastError(), lastSeen()));
            return false;
        }
        return true;
    }

    // The screen shows `expected` where the probe says control `name` is,
    // and the probe says that control shows it. A picture lags the probe by
    // a frame or two, so a few pictures are taken before giving up.
    bool onScreen(const QString &shot, const QString &name, const QString &expected, bool exact = false)
    {
        const auto p = kiosk().latest();
        const QJsonObject control = p ? p->control(name) : QJsonObject();
        if (control.isEmpty()) {
            m_run->evidence.append(QStringLiteral("the probe names no %1; %2").arg(name, lastSeen()));
            return false;
        }
        const QString told = control.value(u"text").toString();
        if (!told.contains(expected)) {
            m_run->evidence.append(QStringLiteral("the probe says %1 shows \"%2\", not \"%3\"").arg(name, told, expected));
            return false;
        }
        QString path, read;
        int attempt = 0;
        const bool seen = e2e::waitUntil(
            [&] {
                path = display().screenshot(QStringLiteral("%1-%2").arg(shot).arg(++attempt));
                read = display().readText(path, Probe::rectOf(control));
                return e2e::ocrContains(read, expected, exact);
            },
            screenDeadlineMs);
        if (!seen)
            m_run->evidence.append(QStringLiteral("the screen does not show \"%1\" at %2 (%3); OCR read \"%4\"; picture %5")
                                       .arg(expected, name, p->page(), read, path));
        return seen;
    }

    bool startStubAndKiosk()
    {
        if (!stub().start()) {
            m_run->evidence.append(stub().lastError());
            return false;
        }
        if (!stub().setFaults({{"card_wait_ms", cardWaitMs}, {"next_outcome", "approved"}})) {
            m_run->evidence.append(stub().lastError());
            return false;
        }
        if (!kiosk().writeSettings(stub().url(), stub().token()) || !kiosk().start()) {
            m_run->evidence.append(QStringLiteral("the kiosk did not start"));
            return false;
        }
        return true;
    }

    // Attract page to the terminal waiting for the card: Start, the first
    // membership, a member card read, no add-ons, Pay. Returns the order id.
    QString buyUntilTheCardIsAsked()
    {
        if (!buyUntilPay())
            return {};
        const auto waiting = awaitCardAsked();
        return waiting ? waiting->orderId() : QString();
    }

    // Attract page to the summary's Pay, tapped.
    bool buyUntilPay()
    {
        if (!await([](const Probe &p) {
                return isSettledOn(p, QStringLiteral("attract")) && p.service() == u"ready"
                       && !p.control(QStringLiteral("attractStart")).isEmpty();
            }, QStringLiteral("the attract page, ready to sell"), e2e::startDeadlineMs)
            || !tap(QStringLiteral("attractStart")))
            return false;
        if (!await([](const Probe &p) {
                return isSettledOn(p, QStringLiteral("catalog"))
                       && !p.control(QStringLiteral("durationChip"), true).isEmpty();
            }, QStringLiteral("the catalogue with memberships"))
            || !tap(QStringLiteral("durationChip"), true))
            return false;
        if (!await([](const Probe &p) { return isSettledOn(p, QStringLiteral("member")); },
                   QStringLiteral("the member page")))
            return false;
        if (!display().cardRead(memberCard)) {
            m_run->evidence.append(display().lastError());
            return false;
        }
        const auto next = await([](const Probe &p) {
            return isSettledOn(p, QStringLiteral("addons")) || isSettledOn(p, QStringLiteral("summary"));
        }, QStringLiteral("the member found by the card read"));
        if (!next)
            return false;
        if (next->page() == u"addons" && !tap(QStringLiteral("addonsNoThanks")))
            return false;
        if (!await([](const Probe &p) {
                return isSettledOn(p, QStringLiteral("summary")) && !p.control(QStringLiteral("summaryPay")).isEmpty();
            }, QStringLiteral("the summary with Pay"))
            || !tap(QStringLiteral("summaryPay")))
            return false;
        return true;
    }

    std::optional<Probe> awaitCardAsked(const QString &orderId = {})
    {
        return await([orderId](const Probe &p) {
            return p.page() == u"payment" && p.orderState() == u"PAYMENT_PENDING"
                   && p.paymentState() == u"WAITING_FOR_CARD" && (orderId.isEmpty() || p.orderId() == orderId)
                   && !p.control(QStringLiteral("paymentTitle")).isEmpty();
        }, QStringLiteral("the terminal waiting for the card"));
    }

    // The card on the terminal, then the done page with the receipt number,
    // on screen as on the probe.
    bool presentCardAndFinish(const QString &orderId)
    {
        if (!stub().presentCard()) {
            m_run->evidence.append(stub().lastError());
            return false;
        }
        const auto done = await([orderId](const Probe &p) {
            return isSettledOn(p, QStringLiteral("done")) && p.orderId() == orderId && p.orderState() == u"COMPLETED";
        }, QStringLiteral("the done page"));
        if (!done)
            return false;
        const QString receipt = done->receipt();
        if (receipt.isEmpty()) {
            m_run->evidence.append(QStringLiteral("the completed order has no receipt number"));
            return false;
        }
        return onScreen(QStringLiteral("done"), QStringLiteral("doneTitle"), QStringLiteral("You are all set"))
               && onScreen(QStringLiteral("receipt"), QStringLiteral("doneReceiptNumber"), receipt, true);
    }

    // What Control saw: one order, `payCalls` card payments asked for it,
    // and it is completed.
    bool controlSawOneOrder(const QString &orderId, int payCalls)
    {
        const auto stats = stub().stats();
        if (!stats) {
            m_run->evidence.append(stub().lastError());
            return false;
        }
        const QJsonArray orders = stats->value(u"orders").toArray();
        const QJsonObject order = orders.isEmpty() ? QJsonObject() : orders.first().toObject();
        const bool ok = stats->value(u"orders_created").toInt() == 1 && orders.size() == 1
                        && order.value(u"id").toString() == orderId
                        && order.value(u"state").toString() == u"COMPLETED"
                        && order.value(u"pay_calls").toInt() == payCalls
                        && stats->value(u"pay_calls").toInt() == payCalls;
        if (!ok)
            m_run->evidence.append(QStringLiteral("Control saw %1, expected one order %2 paid %3 times")
                                       .arg(QString::fromUtf8(QJsonDocument(*stats).toJson(QJsonDocument::Compact)),
                                            orderId)
                                       .arg(payCalls));
        return ok;
    }

private slots:
    void init()
    {
        const QString out = QStringLiteral(KIOSK_E2E_OUTPUT) + u'/' + QString::fromLatin1(QTest::currentTestFunction());
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        m_run = std::make_unique<Run>(out);
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            // The screen as the failure left it, before the kiosk goes.
            const QString atFailure = display().screenshot(QStringLiteral("at-failure"));
            qWarning().noquote() << "what the run saw:";
            for (const QString &line : std::as_const(m_run->evidence))
                qWarning().noquote() << "  " << line;
            if (!atFailure.isEmpty())
                qWarning().noquote() << "  the screen at the failure:" << atFailure;
            qWarning().noquote() << "  every picture, the kiosk's log and the stub's log are in" << m_run->folder;
        }
        // Ends the kiosk and the stub, whatever happened.
        m_run.reset();
    }

    void fullSale()
    {
        QVERIFY2(startStubAndKiosk(), qPrintable(failure()));
        const QString orderId = buyUntilTheCardIsAsked();
        QVERIFY2(!orderId.isEmpty(), qPrintable(failure()));
        QVERIFY2(onScreen(QStringLiteral("present-card"), QStringLiteral("paymentTitle"), QStringLiteral("Present your card")),
                 qPrintable(failure()));
        QVERIFY2(presentCardAndFinish(orderId), qPrintable(failure()));
        QVERIFY2(controlSawOneOrder(orderId, 1), qPrintable(failure()));
    }

    void declinedThenRetried()
    {
        QVERIFY2(startStubAndKiosk(), qPrintable(failure()));
        QVERIFY2(stub().setFaults({{"next_outcome", "declined"}}), qPrintable(stub().lastError()));
        const QString orderId = buyUntilTheCardIsAsked();
        QVERIFY2(!orderId.isEmpty(), qPrintable(failure()));
        QVERIFY2(stub().presentCard(), qPrintable(stub().lastError()));
        QVERIFY2(await([&](const Probe &p) {
                     return p.page() == u"payment" && p.orderId() == orderId && p.orderState() == u"PAYMENT_DECLINED"
                            && !p.control(QStringLiteral("paymentRetry")).isEmpty();
                 }, QStringLiteral("the declined payment with Try again")),
                 qPrintable(failure()));
        QVERIFY2(onScreen(QStringLiteral("declined"), QStringLiteral("paymentTitle"), QStringLiteral("Payment declined")),
                 qPrintable(failure()));

        QVERIFY2(stub().setFaults({{"next_outcome", "approved"}}), qPrintable(stub().lastError()));
        QVERIFY2(tap(QStringLiteral("paymentRetry")), qPrintable(failure()));
        QVERIFY2(awaitCardAsked(orderId), qPrintable(failure()));
        QVERIFY2(presentCardAndFinish(orderId), qPrintable(failure()));
        // A retry is a second payment of the same order.
        QVERIFY2(controlSawOneOrder(orderId, 2), qPrintable(failure()));
    }

    void controlRestartMidPayment()
    {
        QVERIFY2(startStubAndKiosk(), qPrintable(failure()));
        const QString orderId = buyUntilTheCardIsAsked();
        QVERIFY2(!orderId.isEmpty(), qPrintable(failure()));
        const int port = stub().port();

        stub().kill();
        QVERIFY2(await([](const Probe &p) { return p.service() == u"outOfService"; },
                       QStringLiteral("the kiosk out of service without Control"), refreshDeadlineMs),
                 qPrintable(failure()));
        // The sale under way stays on its page while Control is away.
        QCOMPARE(kiosk().latest()->page(), QStringLiteral("payment"));
        QCOMPARE(kiosk().latest()->orderId(), orderId);

        QVERIFY2(stub().start(port), qPrintable(stub().lastError()));
        QVERIFY2(await([&](const Probe &p) {
                     return p.service() == u"ready" && p.page() == u"payment" && p.orderId() == orderId
                            && p.paymentState() == u"WAITING_FOR_CARD";
                 }, QStringLiteral("the kiosk back on the same order"), refreshDeadlineMs),
                 qPrintable(failure()));
        QVERIFY2(onScreen(QStringLiteral("present-card-again"), QStringLiteral("paymentTitle"), QStringLiteral("Present your card")),
                 qPrintable(failure()));
        QVERIFY2(presentCardAndFinish(orderId), qPrintable(failure()));
        QVERIFY2(controlSawOneOrder(orderId, 1), qPrintable(failure()));
    }

    // Control started the payment but its answer to `pay` never reached
    // the kiosk: the kiosk asks Control instead of calling the payment
    // failed, shows the terminal waiting for the card, and the customer
    // pays once, for one order.
    void lostPayReplyPaysOnce()
    {
        QVERIFY2(startStubAndKiosk(), qPrintable(failure()));
        QVERIFY2(stub().setFaults({{"lose_reply", QJsonArray{"pay"}}, {"lose_reply_as", "reset"}}),
                 qPrintable(stub().lastError()));
        const QString orderId = buyUntilTheCardIsAsked();
        QVERIFY2(!orderId.isEmpty(), qPrintable(failure()));
        QVERIFY2(onScreen(QStringLiteral("present-card"), QStringLiteral("paymentTitle"), QStringLiteral("Present your card")),
                 qPrintable(failure()));
        QVERIFY2(presentCardAndFinish(orderId), qPrintable(failure()));
        QVERIFY2(controlSawOneOrder(orderId, 1), qPrintable(failure()));
    }

    // The kiosk dies after Control made the order and before it asked for
    // the payment: started again, it offers paying on that order (and
    // Start over), and paying makes no second order.
    void kioskKilledBetweenCreateAndPay()
    {
        QVERIFY2(startStubAndKiosk(), qPrintable(failure()));
        QVERIFY2(stub().setFaults({{"lose_reply", QJsonArray{"orders"}}, {"lose_reply_as", "late"}}),
                 qPrintable(stub().lastError()));
        QVERIFY2(buyUntilPay(), qPrintable(failure()));
        QVERIFY2(e2e::waitUntil([&] {
                     const auto stats = stub().stats();
                     return stats && stats->value(u"orders_created").toInt() == 1;
                 }, e2e::stepDeadlineMs),
                 "Control never made the order");

        kiosk().kill();
        const qsizetype before = kiosk().mark();
        QVERIFY2(kiosk().start(), "the kiosk did not start again");
        const auto resumed = kiosk().waitFor([](const Probe &p) {
            return isSettledOn(p, QStringLiteral("payment")) && p.orderState() == u"CREATED"
                   && !p.control(QStringLiteral("paymentPayOnOrder")).isEmpty()
                   && !p.control(QStringLiteral("paymentStartOver")).isEmpty();
        }, e2e::startDeadlineMs, before);
        QVERIFY2(resumed, qPrintable(QStringLiteral("the restarted kiosk offered no way to pay; %1").arg(lastSeen())));
        const QString orderId = resumed->orderId();
        QVERIFY2(onScreen(QStringLiteral("not-charged"), QStringLiteral("paymentTitle"),
                          QStringLiteral("Your card has not been charged")),
                 qPrintable(failure()));
        QVERIFY2(tap(QStringLiteral("paymentPayOnOrder")), qPrintable(failure()));
        QVERIFY2(awaitCardAsked(orderId), qPrintable(failure()));
        QVERIFY2(presentCardAndFinish(orderId), qPrintable(failure()));
        QVERIFY2(controlSawOneOrder(orderId, 1), qPrintable(failure()));
    }

    void kioskKilledMidPayment()
    {
        QVERIFY2(startStubAndKiosk(), qPrintable(failure()));
        const QString orderId = buyUntilTheCardIsAsked();
        QVERIFY2(!orderId.isEmpty(), qPrintable(failure()));

        kiosk().kill();
        const qsizetype before = kiosk().mark();
        QVERIFY2(kiosk().start(), "the kiosk did not start again");
        const auto resumed = kiosk().waitFor([&](const Probe &p) {
            return p.page() == u"payment" && p.orderId() == orderId && p.paymentState() == u"WAITING_FOR_CARD"
                   && !p.control(QStringLiteral("paymentTitle")).isEmpty();
        }, e2e::startDeadlineMs, before);
        QVERIFY2(resumed, qPrintable(QStringLiteral("the restarted kiosk did not resume order %1; %2").arg(orderId, lastSeen())));
        QVERIFY2(onScreen(QStringLiteral("resumed"), QStringLiteral("paymentTitle"), QStringLiteral("Present your card")),
                 qPrintable(failure()));
        QVERIFY2(presentCardAndFinish(orderId), qPrintable(failure()));
        QVERIFY2(controlSawOneOrder(orderId, 1), qPrintable(failure()));
    }
};

QTEST_MAIN(TestE2eSale)
#include "test_e2e_sale.moc"
