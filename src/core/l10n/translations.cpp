/*
 * Builds two key-to-text tables, one English and one Macedonian, from constant rows, and hands out
 * pointers to them by language code. Plain rows carry both texts, and a null Macedonian entry
 * leaves that key out of the Macedonian table. Host rows hold each text in two halves, and the
 * build's cloud host is joined in between. tables() builds both on first use and keeps them for
 * the life of the process, so the pointers that table() returns stay valid. Any language other
 * than "en" or "mk" gets a null pointer.
 */
#include "core/l10n/translations.h"

#include "build_config.h"

#include <QStringView>

#include <iterator>

namespace {

// One plain text entry. Every row's views point at string literals with static storage, so a row
// owns no memory; build() copies the text out into owned strings.
struct Row {
    // The lookup key. It must be unique across rows and hostRows, because a later insert with the
    // same key replaces the earlier text.
    QStringView key;
    // Fills the English table, which is also what Strings::get() falls back to when the Macedonian
    // table lacks a key.
    QStringView en;
    // Only a null view skips the key. An empty literal such as u"" is not null and would put an
    // empty Macedonian text into the table.
    QStringView mk; // null where the English text is shown in Macedonian too
};

// Texts that name the cloud portal: the host is a build setting, so it is
// put between the two halves when the table is built.
struct HostRow {
    // The text that surrounds the host, put together as before + host + after.
    struct Halves {
        QStringView before;
        // May be empty, as in setup_preview_ok, whose text ends with the host.
        QStringView after;
    };
    // Shares one key space with rows. Host rows are inserted after the plain rows, so a key
    // present in both would end up with the host text.
    QStringView key;
    // Unlike Row::mk, both halves are always used, so every host row also appears in the
    // Macedonian table.
    Halves en;
    Halves mk;
};

// clang-format off
const Row rows[] = {
    // Attract screen, scanning and member identification
    {u"touch_to_start", u"Touch to start", u"Допрете за почеток"},
    {u"step_of", u"Step :n of :total", u"Чекор :n од :total"},
    {u"start", u"Start", u"Почни"},
    {u"scan_title", u"Scan your card or QR code", u"Скенирајте картичка или QR код"},
    {u"scan_sub", u"Hold your member card to the reader, or the QR code from the member app to the scanner.", u"Приближете ја членската картичка до читачот, или QR кодот од апликацијата до скенерот."},
    {u"scan_waiting", u"Waiting for a scan…", u"Се чека скенирање…"},
    {u"or_type", u"Or type your phone number or email", u"Или внесете телефон или е-пошта"},
    {u"phone_or_email", u"Phone or email", u"Телефон или е-пошта"},
    {u"i_am_new_sub", u"Sign up in a minute: name, email, phone.", u"Регистрирајте се за минута: име, е-пошта, телефон."},
    // Photo and camera
    {u"photo_title", u"Your photo", u"Ваша фотографија"},
    {u"photo_sub", u"It goes on your member card so the staff can recognise you. Look at the camera and tap the button.", u"Оди на вашата членска картичка за персоналот да ве препознае. Погледнете во камерата и допрете го копчето."},
    {u"take_photo", u"Take photo", u"Сликај"},
    {u"retake", u"Retake", u"Повтори"},
    {u"use_photo", u"Use this photo", u"Користи ја оваа"},
    {u"skip", u"Skip", u"Прескокни"},
    {u"camera_unavailable", u"The camera is not available on this kiosk.", u"Камерата не е достапна на овој киоск."},
    {u"camera_starting", u"Starting the camera…", u"Камерата се вклучува…"},
    {u"scan_with_camera", u"Scan with the camera", u"Скенирај со камера"},
    // Header switches and dates
    {u"theme_dark", u"Dark mode", u"Темен режим"},
    {u"theme_light", u"Light mode", u"Светол режим"},
    {u"my_profile", u"My profile", u"Мој профил"},
    {u"today", u"Today", u"Денес"},
    {u"yesterday", u"Yesterday", u"Вчера"},
    // Member profile
    {u"profile_title", u"My profile", u"Мој профил"},
    {u"profile_sub", u"See your membership, how long it lasts and your last visits.", u"Погледнете ја вашата членарина, до кога трае и вашите последни посети."},
    {u"profile_scan_sub", u"Hold your member card to the reader, or the QR code from the member app to the scanner or the camera.", u"Приближете ја членската картичка до читачот, или QR кодот од апликацијата до скенерот или камерата."},
    {u"profile_or_email", u"Or use your email", u"Или користете е-пошта"},
    {u"profile_email_sub", u"We send a code to that address. Type it here to open your profile.", u"Ќе испратиме код на таа адреса. Внесете го тука за да го отворите профилот."},
    {u"profile_send_code", u"Send me a code", u"Испрати ми код"},
    {u"profile_code_title", u"Check your email", u"Проверете ја е-поштата"},
    {u"profile_code_sub", u"We sent a 6-digit code to :email. It works for 10 minutes.", u"Испративме 6-цифрен код на :email. Важи 10 минути."},
    {u"profile_code_demo", u"Demo: the code is :code (any six digits work)", u"Демо: кодот е :code (било кои шест цифри работат)"},
    {u"profile_code_preview", u"Preview: no email is sent, any six digits open the profile (e.g. :code)", u"Преглед: не се праќа е-пошта, било кои шест цифри го отвораат профилот (на пр. :code)"},
    {u"profile_code_label", u"Code from the email", u"Код од е-поштата"},
    {u"profile_open", u"Open my profile", u"Отвори го профилот"},
    {u"profile_resend", u"Send a new code", u"Испрати нов код"},
    {u"profile_code_wrong", u"That code is not right. Try again.", u"Кодот не е точен. Обидете се повторно."},
    {u"profile_code_wrong_left", u"That code is not right. :n tries left.", u"Кодот не е точен. Уште :n обиди."},
    {u"profile_code_expired", u"The code has expired. Ask for a new one.", u"Кодот истече. Побарајте нов."},
    {u"profile_code_too_many", u"Too many wrong codes. Ask for a new one.", u"Премногу погрешни кодови. Побарајте нов."},
    {u"profile_not_found", u"We could not find that card. Try again, or use your email.", u"Не ја најдовме таа картичка. Обидете се повторно, или користете е-пошта."},
    {u"profile_too_many", u"Too many codes asked for. Try again in a few minutes.", u"Побарани се премногу кодови. Обидете се повторно за неколку минути."},
    {u"profile_unavailable", u"My profile is not available on this kiosk yet.", u"Мој профил сè уште не е достапен на овој киоск."},
    {u"profile_unreachable", u"Your profile cannot be loaded right now. Try again in a moment.", u"Профилот не може да се вчита во моментов. Обидете се повторно."},
    {u"profile_member_code", u"Member no. :code", u"Член бр. :code"},
    {u"profile_status_active", u"Active", u"Активна"},
    {u"profile_status_frozen", u"Frozen", u"Замрзната"},
    {u"profile_status_pending", u"Starts soon", u"Почнува наскоро"},
    {u"profile_days_left", u":n days left", u"Уште :n дена"},
    {u"profile_last_day", u"Last day today", u"Денес е последниот ден"},
    {u"profile_visits_left", u":n of :total visits left", u"Уште :n од :total посети"},
    {u"profile_renew", u"Renew my membership", u"Продолжи ја членарината"},
    {u"profile_no_membership", u"No active membership", u"Немате активна членарина"},
    {u"profile_no_membership_sub", u"Pick one and you are in today.", u"Изберете една и влегувате уште денес."},
    {u"profile_buy_membership", u"Choose a membership", u"Избери членарина"},
    {u"profile_last_visits", u"Last visits", u"Последни посети"},
    {u"profile_no_visits", u"No visits yet.", u"Сè уште нема посети."},
    {u"profile_upsell_title", u"Something for today?", u"Нешто за денес?"},
    {u"profile_done", u"Done", u"Готово"},
    {u"camera_scan_title", u"Hold your QR code up to the camera", u"Покажете го QR кодот пред камерата"},
    {u"camera_scan_sub", u"It reads by itself, there is nothing to press.", u"Се чита сам, не треба ништо да притиснете."},
    // Greeting, add-ons title for members, demo payments
    {u"hello_name", u"Hello, :name!", u"Здраво, :name!"},
    {u"addons_title_member", u"Would you like anything else?", u"Сакате ли нешто друго?"},
    {u"simulated", u"Simulated payments", u"Симулирани плаќања"},
    // Catalogue
    {u"choose_membership", u"Choose your membership", u"Изберете членарина"},
    {u"choose_membership_sub", u"Pay by card on the terminal beside this screen. Your membership is active right away.", u"Платете со картичка на терминалот покрај екранот. Членарината е активна веднаш."},
    {u"tab_memberships", u"Memberships", u"Членарини"},
    {u"tab_gift_cards", u"Gift cards", u"Подарок картички"},
    {u"choose_duration", u"Choose how long", u"Изберете времетраење"},
    {u"save_pct", u"Save :percent%", u"Заштедете :percent%"},
    {u"per_month", u":amount / month", u":amount / месец"},
    {u"from_price", u"from :amount", u"од :amount"},
    // Gift cards
    {u"gift_card_title", u"Gift card", u"Подарок картичка"},
    {u"gift_card_sub", u"Choose an amount. The code is printed on the receipt, and emailed if you add an address.", u"Изберете износ. Кодот се печати на сметката, а ако внесете е-пошта го праќаме и таму."},
    {u"gift_card_other", u"Another amount", u"Друг износ"},
    {u"gift_card_range", u"Between :min and :max", u"Помеѓу :min и :max"},
    {u"gift_card_amount_needed", u"Choose an amount.", u"Изберете износ."},
    {u"gift_card_for_whom", u"Who is it for? (optional)", u"За кого е? (по избор)"},
    {u"gift_card_recipient_name", u"Their name", u"Нејзино/негово име"},
    {u"gift_card_recipient_email", u"Their email", u"Нејзина/негова е-пошта"},
    {u"gift_card_message", u"A short message", u"Кратка порака"},
    {u"your_gift_card", u"Your gift card", u"Вашата подарок картичка"},
    {u"gift_card_emailed", u"We emailed it to :email", u"Ја испративме на :email"},
    {u"gift_card_keep", u"Keep the code: it is on your receipt too.", u"Зачувајте го кодот: го има и на сметката."},
    // Add-ons
    {u"addons_title", u"Anything else?", u"Нешто друго?"},
    {u"addons_sub", u"Tap to add, tap again to remove.", u"Допрете за да додадете, допрете повторно за да тргнете."},
    {u"addons_gone", u"No longer available, taken out of your cart: :names", u"Веќе не е достапно и е извадено од кошничката: :names"},
    {u"no_thanks", u"No thanks", u"Не, фала"},
    // Invoice e-mail
    {u"email_title", u"Your email", u"Вашата е-пошта"},
    {u"email_sub", u"We send your invoice there.", u"Таму ја праќаме фактурата."},
    // Codes and totals
    {u"have_code", u"Have a coupon or gift card?", u"Имате купон или подарок картичка?"},
    {u"enter_code", u"Enter the code", u"Внесете го кодот"},
    {u"apply", u"Apply", u"Примени"},
    {u"checking", u"Checking…", u"Се проверува…"},
    {u"code_invalid", u"That code does not work here.", u"Тој код не важи тука."},
    {u"code_unavailable", u"Codes cannot be checked right now.", u"Кодовите не може да се проверат сега."},
    {u"remove_code", u"Remove", u"Отстрани"},
    {u"subtotal", u"Subtotal", u"Меѓузбир"},
    {u"discount", u"Discount", u"Попуст"},
    {u"nothing_to_pay", u"Nothing to pay", u"Нема што да се плати"},
    {u"confirm", u"Confirm", u"Потврди"},
    // Account set-up
    {u"account_title", u"Set your password", u"Поставете лозинка"},
    {u"account_sub", u"Scan this with your phone to set a password and open your account.", u"Скенирајте со телефон за да поставите лозинка и да го отворите вашиот профил."},
    {u"account_emailed", u"We also emailed the link to :email.", u"Линкот го испративме и на :email."},
    // Durations and choice
    {u"per_days", u":days days", u":days дена"},
    {u"per_day", u"1 day", u"1 ден"},
    {u"popular", u"Popular", u"Најпопуларна"},
    {u"select", u"Select", u"Избери"},
    // Navigation
    {u"back", u"Back", u"Назад"},
    {u"start_over", u"Start over", u"Од почеток"},
    {u"continue", u"Continue", u"Продолжи"},
    // Member screen
    {u"who_are_you", u"Who is this for?", u"За кого е?"},
    {u"who_sub", u"Members: scan your card or enter your phone number. New here? Sign up in a few taps.", u"Членови: скенирајте ја картичката или внесете телефон. Нови сте? Регистрирајте се со неколку допири."},
    {u"i_am_member", u"I am a member", u"Веќе сум член"},
    {u"i_am_new", u"I am new", u"Нов сум"},
    {u"find_me", u"Find my account", u"Најди ја мојата сметка"},
    {u"card_or_phone", u"Card, phone or email", u"Картичка, телефон или е-пошта"},
    {u"scan_card_hint", u"Scan your card on the reader, or type your phone number or email.", u"Скенирајте ја картичката на читачот, или внесете телефон или е-пошта."},
    {u"not_found", u"We could not find that account. Try again or sign up as new.", u"Не ја најдовме таа сметка. Обидете се повторно или регистрирајте се како нов."},
    {u"welcome_back", u"Welcome back, :name", u"Добредојде назад, :name"},
    {u"valid_until", u"Current membership valid until :date", u"Тековната членарина важи до :date"},
    // Details and agreements
    {u"your_details", u"Your details", u"Ваши податоци"},
    {u"full_name", u"Full name", u"Име и презиме"},
    {u"email", u"Email", u"Е-пошта"},
    {u"phone", u"Phone", u"Телефон"},
    {u"email_needed_invoice", u"We email your invoice to this address.", u"Фактурата ја испраќаме на оваа адреса."},
    {u"required", u"Required", u"Задолжително"},
    {u"invalid_email", u"That email does not look right.", u"Е-поштата не изгледа правилно."},
    {u"invalid_phone", u"Enter a phone number with at least 8 digits.", u"Внесете телефон со најмалку 8 цифри."},
    {u"agree_to", u"I agree to the", u"Се согласувам со"},
    {u"agreement_required", u"Tick this to continue.", u"Штиклирајте за да продолжите."},
    {u"close", u"Close", u"Затвори"},
    {u"agree", u"I agree", u"Се согласувам"},
    // Summary
    {u"summary", u"Summary", u"Преглед"},
    {u"total", u"Total", u"Вкупно"},
    {u"vat_note", u"Prices include VAT. A fiscal receipt is printed after payment.", u"Цените се со вклучен ДДВ. Фискална сметка се печати по плаќањето."},
    {u"pay_by_card", u"Pay by card", u"Плати со картичка"},
    {u"cart_over_limit", u"This amount cannot be paid at the kiosk. Please ask the staff for help.", u"Овој износ не може да се плати на киоскот. Ве молиме побарајте помош од персоналот."},
    // Payment
    {u"present_card", u"Present your card", u"Приближете ја картичката"},
    {u"present_card_sub", u"Tap, insert or swipe on the terminal beside this screen.", u"Допрете, вметнете или провлечете на терминалот покрај екранот."},
    {u"processing", u"Processing…", u"Се обработува…"},
    {u"processing_sub", u"Talking to your bank. Please keep the card on the terminal.", u"Комуницираме со банката. Задржете ја картичката на терминалот."},
    {u"approved", u"Approved", u"Одобрено"},
    {u"printing_receipt", u"Printing your receipt…", u"Ја печатиме вашата сметка…"},
    {u"sending_invoice", u"Sending your invoice…", u"Ја испраќаме фактурата…"},
    {u"activating", u"Activating your membership…", u"Ја активираме членарината…"},
    {u"declined", u"Payment declined", u"Плаќањето е одбиено"},
    {u"declined_sub", u"The bank did not approve the payment. You can try another card.", u"Банката не го одобри плаќањето. Обидете се со друга картичка."},
    {u"cancelled", u"Payment cancelled", u"Плаќањето е откажано"},
    {u"timeout", u"No card was presented", u"Не беше приближена картичка"},
    {u"timeout_sub", u"The terminal stopped waiting. Try again when you are ready.", u"Терминалот престана да чека. Обидете се кога сте подготвени."},
    {u"terminal_offline", u"The card terminal is not responding", u"Терминалот за картички не одговара"},
    {u"terminal_offline_sub", u"Please ask the staff for help.", u"Ве молиме побарајте помош од персоналот."},
    {u"unknown", u"We could not confirm the payment", u"Не можевме да го потврдиме плаќањето"},
    {u"unknown_sub", u"Your bank may have charged the card. Please ask the staff before trying again; do not pay twice.", u"Банката можеби ја задолжила картичката. Прашајте го персоналот пред нов обид; не плаќајте двапати."},
    {u"try_again", u"Try again", u"Обиди се повторно"},
    {u"cancel", u"Cancel", u"Откажи"},
    {u"confirming_sub", u"Checking the payment with the gym's system. Please wait.", u"Го проверуваме плаќањето со системот на теретаната. Ве молиме почекајте."},
    {u"payment_not_started", u"Your card has not been charged", u"Вашата картичка не е задолжена"},
    {u"payment_not_started_sub", u"Tap Pay to pay on the terminal, or start over.", u"Допрете „Плати“ за да платите на терминалот, или почнете од почеток."},
    {u"pay_now", u"Pay", u"Плати"},
    // Done screen
    {u"done_title", u"You are all set", u"Готово"},
    {u"done_sub", u"Your membership is active. Enjoy your training!", u"Членарината е активна. Уживајте во тренингот!"},
    {u"done_sub_items", u"Thank you! Show your receipt at the reception when you use it.", u"Ви благодариме! Покажете ја сметката на рецепција кога ќе го користите."},
    {u"done_late", u"Your membership will be active within a few minutes.", u"Членарината ќе биде активна за неколку минути."},
    {u"receipt_no", u"Fiscal receipt no. :number", u"Фискална сметка бр. :number"},
    {u"invoice_sent", u"Invoice sent to :email", u"Фактурата е испратена на :email"},
    {u"invoice_sent_no_address", u"Your invoice was sent by e-mail.", u"Фактурата ви е испратена по е-пошта."},
    {u"take_receipt", u"Take your receipt from the printer.", u"Земете ја сметката од принтерот."},
    {u"valid_until_short", u"Valid until :date", u"Важи до :date"},
    {u"finish", u"Finish", u"Заврши"},
    {u"auto_finish", u"This screen closes in :seconds s", u"Екранот се затвора за :seconds с"},
    {u"idle_warning_title", u"Are you still there?", u"Дали сè уште сте тука?"},
    {u"idle_warning_text", u"In :seconds s this screen starts over and what you chose is cleared.", u"За :seconds с екранот почнува од почеток и вашиот избор се брише."},
    {u"idle_warning_stay", u"I'm still here", u"Тука сум"},
    {u"fiscal_failed", u"The receipt could not be printed", u"Сметката не можеше да се отпечати"},
    {u"fiscal_failed_reversed", u"Your card was not charged. Please ask the staff for help.", u"Картичката не е задолжена. Побарајте помош од персоналот."},
    {u"fiscal_failed_deferred", u"Your membership is active; the staff will hand you the receipt.", u"Членарината е активна; персоналот ќе ви ја даде сметката."},
    // Service state and help
    {u"out_of_service", u"Out of service", u"Не работи"},
    {u"out_of_service_sub", u"This kiosk is temporarily unavailable. Please see the reception.", u"Киоскот привремено не е достапен. Обратете се на рецепција."},
    {u"no_control", u"Cannot reach Korvane Control on this PC.", u"Нема врска со Korvane Control на овој компјутер."},
    {u"no_catalog", u"No memberships to sell yet.", u"Сè уште нема членарини за продажба."},
    {u"demo_banner", u"Demo mode: payments are simulated", u"Демо режим: плаќањата се симулирани"},
    {u"need_help", u"Need help? :phone", u"Помош? :phone"},
    {u"reconnecting", u"Reconnecting to the gym's system… your choices are kept.", u"Повторно се поврзуваме со системот на теретаната… вашиот избор е зачуван."},
    // Keyboard and language
    {u"language", u"Language", u"Јазик"},
    {u"shift", u"Shift", u"Shift"},
    {u"space", u"Space", u"Празно"},
    {u"keyboard_done", u"Done", u"Готово"},
    // Setup screen
    {u"setup_title", u"Kiosk setup", u"Поставување на киоскот"},
    {u"setup_pin", u"Staff PIN", u"ПИН за персонал"},
    {u"setup_wrong_pin", u"Wrong PIN", u"Погрешен ПИН"},
    {u"setup_control_url", u"Korvane Control address", u"Адреса на Korvane Control"},
    {u"setup_token", u"Kiosk token (from the Kiosk tab in Control)", u"Киоск токен (од табот Kiosk во Control)"},
    {u"setup_demo", u"Demo mode (no Control, simulated payments)", u"Демо режим (без Control, симулирани плаќања)"},
    {u"setup_preview", u"Preview mode (for presentations)", u"Режим на преглед (за презентации)"},
    {u"setup_save", u"Save and restart", u"Зачувај и рестартирај"},
    {u"setup_close", u"Close", u"Затвори"},
    {u"setup_back", u"Back to kiosk", u"Назад кон киоскот"},
    {u"setup_first_intro", u"Welcome. Enter where Korvane Control runs and the kiosk token from its Kiosk tab, choose a staff PIN, then save. Later, open this screen by touching the top-left corner five times (or Ctrl+Alt+S on a keyboard).", u"Добредојдовте. Внесете каде работи Korvane Control и киоск токенот од неговиот таб Kiosk, изберете ПИН за персоналот и зачувајте. Подоцна овој екран се отвора со пет допири во горниот лев агол (или Ctrl+Alt+S на тастатура)."},
    {u"setup_new_pin", u"Staff PIN (opens this screen, 4–8 digits)", u"ПИН за персонал (го отвора овој екран, 4–8 цифри)"},
    {u"setup_pin_invalid", u"The PIN must be 4 to 8 digits", u"ПИН-от мора да има 4 до 8 цифри"},
    {u"setup_token_required", u"Enter the kiosk token, or switch on demo mode", u"Внесете го киоск токенот или вклучете демо режим"},
    {u"setup_url_invalid", u"The address must start with http:// and end with the port, e.g. http://192.168.1.10:7420/", u"Адресата мора да почнува со http:// и да завршува со портата, на пр. http://192.168.1.10:7420/"},
    {u"setup_test", u"Test connection", u"Тестирај врска"},
    {u"setup_testing", u"Connecting…", u"Се поврзува…"},
    {u"setup_test_ok", u"Connected to Korvane Control", u"Поврзано со Korvane Control"},
    {u"setup_test_fail", u"Cannot reach Korvane Control", u"Korvane Control не е достапен"},
    {u"setup_autoclose", u"Closes by itself after a minute without touches.", u"Се затвора сам по една минута без допир."},
    {u"setup_status", u"Status", u"Состојба"},
    {u"setup_token_one_line", u"The kiosk token must be one line, without line breaks", u"Киоск токенот мора да биде во еден ред, без нови редови"},
    {u"setup_locked_out", u"Too many wrong PINs. Try again in :time.", u"Премногу погрешни ПИН-ови. Обидете се повторно за :time."},
    {u"setup_wait_second", u":n second", u":n секунда"},
    {u"setup_wait_seconds", u":n seconds", u":n секунди"},
    {u"setup_wait_minute", u":n minute", u":n минута"},
    {u"setup_wait_minutes", u":n minutes", u":n минути"},
    {u"setup_show_token", u"Hold to show the token", u"Држете за да се види токенот"},
    // Units
    {u"unit_days", u"days", u"дена"},
};

// Each entry is a key, then the English halves, then the Macedonian halves. For no_preview the
// English text reads "Cannot load the kiosk preview from " followed by the host and a full stop.
const HostRow hostRows[] = {
    {u"setup_preview_hint", {u"Design and catalogue from ", u" (Admin > Settings > Kiosk preview). No Control, terminal or receipts; nothing is sold."}, {u"Изглед и каталог од ", u" (Admin > Settings > Kiosk preview). Без Control, терминал и сметки; ништо не се продава."}},
    {u"setup_preview_ok", {u"Preview loaded from ", u""}, {u"Прегледот е вчитан од ", u""}},
    {u"no_preview", {u"Cannot load the kiosk preview from ", u"."}, {u"Прегледот на киоскот не може да се вчита од ", u"."}},
};
// clang-format on

struct Tables {
    // Holds every key from rows and hostRows.
    QHash<QString, QString> en;
    // Holds only the keys that have a Macedonian text; a lookup that misses here falls back to the
    // English table in Strings::get().
    QHash<QString, QString> mk;
};

// Copies every row into owned QStrings. It is called once, from the static initialiser in
// tables().
Tables build()
{
    Tables t;
    // Reserves the full row count up front so the tables do not rehash while they fill; for mk the
    // count can be larger than needed when some rows have no Macedonian text.
    t.en.reserve(std::size(rows) + std::size(hostRows));
    t.mk.reserve(std::size(rows) + std::size(hostRows));
    // Plain rows go in first, so that the host rows below take precedence on a shared key.
    for (const Row &row : rows) {
        t.en.insert(row.key.toString(), row.en.toString());
        // Skipping a null view leaves the key absent rather than mapped to an empty string, and
        // that absence is what lets the English fallback take over.
        if (!row.mk.isNull())
            t.mk.insert(row.key.toString(), row.mk.toString());
    }
    // The host comes from a UTF-8 build setting and is read only here, so it is fixed into both
    // tables for the whole process.
    const QString host = QString::fromUtf8(BuildConfig::cloudHost);
    for (const HostRow &row : hostRows) {
        // With setup_preview_ok, for example, the text is "Preview loaded from " followed directly
        // by the host, because the after half is empty.
        t.en.insert(row.key.toString(), row.en.before.toString() + host + row.en.after.toString());
        // The same host goes into the Macedonian text, so the two languages always name the same
        // address.
        t.mk.insert(row.key.toString(), row.mk.before.toString() + host + row.mk.after.toString());
    }
    return t;
}

// The single access point for the built tables; nothing else in this file keeps them.
const Tables &tables()
{
    // A function-local static is initialised on the first call only. The language makes any other
    // thread that calls at the same time wait for that one initialisation, and later calls return
    // the same object.
    static const Tables t = build();
    // The reference stays valid until the process exits, which is what allows table() to hand out
    // raw pointers.
    return t;
}

} // namespace

// Matching is exact and case-sensitive: "EN" or "en-GB" get no table.
const QHash<QString, QString> *Translations::table(const QString &language)
{
    if (language == u"en")
        return &tables().en;
    if (language == u"mk")
        return &tables().mk;
    // Callers must check for null; Strings::get() substitutes the English table in that case.
    return nullptr;
}
