/*
 * Gives API client tests fixed sample inputs (cart lines, a new member, profile queries) and a
 * dispatcher that maps an operation name to one LiveControlClient call with fixed arguments.
 * discard turns each typed task into a QCoro::Task<void>, so a table row can run any operation the
 * same way and only look at how it ended.
 */
#pragma once

#include "core/api/live_control_client.h"

#include <QCoro/QCoroTask>
#include <QString>

// The kiosk's token with Control in these tests.
inline const QString kToken = QStringLiteral("kiosk-token-7f3a");

// Every operation of the client by name, with fixed arguments, for tables
// that go through all of them.

inline CartItem membershipLine()
{
    // A membership line with fixed id, amount and currency, used wherever a call needs one cart
    // item.
    return CartItem{.type = QStringLiteral("membership"), .id = 3, .name = QStringLiteral("Monthly"),
                    .amount = 150000, .currency = QStringLiteral("MKD")};
}

inline CartItem giftCardLine()
{
    return CartItem::giftCard(200000, QStringLiteral("MKD"),
                              GiftCardRecipient{.name = QStringLiteral("Marko")});
}

inline MemberInput newMember()
{
    // The Cyrillic name tests non-ASCII text in request bodies.
    return MemberInput{.name = QStringLiteral("Ана Петрова"),
                       .email = QStringLiteral("ana@example.com"),
                       .phone = QStringLiteral("070123456"),
                       .agreements = {QStringLiteral("terms")}};
}

inline ControlClient::ProfileQuery byEmail(const QString &email)
{
    // Only email is set; byScan sets only scan, so each query carries a single lookup key.
    ControlClient::ProfileQuery query;
    query.email = email;
    return query;
}

inline ControlClient::ProfileQuery byScan(const QString &scan)
{
    ControlClient::ProfileQuery query;
    query.scan = scan;
    return query;
}

// Awaits a call and drops its value.
template <typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    // Awaits the task and drops its result, so any failure it throws still surfaces in the
    // returned Task<void>.
    co_await std::move(task);
}

// Not a coroutine itself: g++ 12 fails on string literals in a coroutine's
// co_await expressions ("array used as initializer").
inline QCoro::Task<void> callOperation(LiveControlClient *client, const QString &operation)
{
    if (operation == QLatin1String("health"))
        return discard(client->health());
    if (operation == QLatin1String("appearance"))
        return discard(client->appearance());
    if (operation == QLatin1String("catalog"))
        return discard(client->catalog());
    if (operation == QLatin1String("findMember"))
        return discard(client->findMember(QStringLiteral("+389 70 123 456")));
    if (operation == QLatin1String("profile email"))
        return discard(client->profile(QStringLiteral("mk"), byEmail(QStringLiteral("ana@example.com"))));
    if (operation == QLatin1String("profile scan"))
        return discard(client->profile(QStringLiteral("en"), byScan(QStringLiteral("K-0042"))));
    if (operation == QLatin1String("verifyProfile"))
        return discard(client->verifyProfile(QStringLiteral("ch-1"), QStringLiteral("123456")));
    if (operation == QLatin1String("checkCode"))
        return discard(client->checkCode(QStringLiteral("SPRING"), {membershipLine()}));
    // Passes nullopt for the member, code and billing email, while "createOrder all keys" fills
    // every one of them, so both request shapes are covered.
    if (operation == QLatin1String("createOrder items only"))
        return discard(client->createOrder({membershipLine()}, std::nullopt, std::nullopt, std::nullopt));
    if (operation == QLatin1String("createOrder all keys"))
        return discard(client->createOrder({membershipLine(), giftCardLine()}, newMember(),
                                           QStringLiteral("SPRING"), QStringLiteral("bills@example.com")));
    if (operation == QLatin1String("pay"))
        return discard(client->pay(QStringLiteral("A1")));
    // cancelPayment is returned without discard, so it must already give a QCoro::Task<void>.
    if (operation == QLatin1String("cancelPayment"))
        return client->cancelPayment(QStringLiteral("A1"));
    if (operation == QLatin1String("order"))
        return discard(client->order(QStringLiteral("A1"), 7));
    if (operation == QLatin1String("currentOrder"))
        return discard(client->currentOrder());
    // An unknown name stops the run through qFatal instead of returning an empty task that would
    // pass silently.
    qFatal("unknown operation %s", qPrintable(operation));
}
