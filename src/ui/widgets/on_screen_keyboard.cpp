#include "ui/widgets/on_screen_keyboard.h"

#include "core/theme/colors.h"
#include "ui/theming/theme_host.h"
#include "ui/widgets/keyboard_key.h"
#include "ui/widgets/text_editing.h"

#include <QEvent>
#include <QPainter>
#include <QTouchEvent>

#include <cmath>
#include <utility>

namespace {

constexpr qreal leastUnit = 40;
constexpr qreal mostUnit = 110;
constexpr qreal leastKeyHeight = 52;
constexpr qreal mostKeyHeight = 80;
// The panel's inner margins and the keys' own margins, taken off the width
// before it is shared out among the key units.
constexpr qreal sideRoom = 28;

const QString digits = QStringLiteral("1234567890");

QList<QString> characterRows(const KeyboardState &state)
{
    if (state.layout == KeyboardLayout::code)
        return {digits, QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL"), QStringLiteral("ZXCVBNM")};
    if (state.layout == KeyboardLayout::numeric)
        return {QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789"), QStringLiteral("+0")};
    if (state.symbols)
        return {digits, QStringLiteral("@#$%&-_+()"), QStringLiteral(".,;:!?/'\"")};
    if (state.layout == KeyboardLayout::cyrillic)
        return {QString::fromUtf16(u"\u0459\u045A\u0435\u0440\u0442\u0437\u0443\u0438\u043E\u043F\u0448"),
                QString::fromUtf16(u"\u0430\u0441\u0434\u0444\u0433\u0445\u0458\u043A\u043B\u0447\u045C"),
                QString::fromUtf16(u"\u0455\u045F\u0446\u0432\u0431\u043D\u043C\u0453\u0436")};
    return {QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"), QStringLiteral("zxcvbnm")};
}

KeySpec typing(const QString &label, qreal width = 1.0)
{
    KeySpec spec;
    spec.label = label;
    spec.types = label;
    spec.width = width;
    return spec;
}

KeySpec function(KeySpec::Action action, const QString &label, qreal width)
{
    KeySpec spec;
    spec.action = action;
    spec.label = label;
    spec.width = width;
    spec.special = true;
    return spec;
}

} // namespace

QList<QList<KeySpec>> keyboardRows(const KeyboardState &state, const QString &doneLabel, const QString &spaceLabel,
                                   bool languageSwitch)
{
    const KeyboardLayout layout = state.layout;
    QList<QList<KeySpec>> rows;
    for (const QString &characters : characterRows(state)) {
        QList<KeySpec> row;
        for (const QChar c : characters) {
            // Shift upper-cases letters, both the label and what is typed.
            const QString key = state.shift ? QString(c).toUpper() : QString(c);
            row << typing(key);
        }
        rows << row;
    }
    KeySpec backspace = function(KeySpec::Action::backspace, QString(), layout == KeyboardLayout::numeric ? 1.0 : 1.5);
    backspace.icon = QStringLiteral("backspace");
    rows.last() << backspace;

    QList<KeySpec> bottom;
    if (layout != KeyboardLayout::numeric && layout != KeyboardLayout::code) {
        bottom << function(KeySpec::Action::mode, state.symbols ? QStringLiteral("ABC") : QStringLiteral("?123"), 1.6);
        if (!state.symbols) {
            KeySpec shift = function(KeySpec::Action::shift, QString(), 1.3);
            shift.icon = QStringLiteral("arrow_upward");
            shift.active = state.shift;
            bottom << shift;
            if (languageSwitch) {
                bottom << function(KeySpec::Action::language,
                                   layout == KeyboardLayout::cyrillic ? QStringLiteral("EN")
                                                                      : QString::fromUtf16(u"\u041C\u041A"),
                                   1.3);
            }
        }
        if (layout == KeyboardLayout::email)
            bottom << typing(QStringLiteral("@"), 1.0) << typing(QStringLiteral(".com"), 1.4)
                   << typing(QStringLiteral(".mk"), 1.2);
        KeySpec space = typing(spaceLabel, layout == KeyboardLayout::email ? 2.6 : 4.4);
        space.types = QStringLiteral(" ");
        bottom << space;
        if (layout != KeyboardLayout::email)
            bottom << typing(QStringLiteral("."), 1.0);
    }
    KeySpec done;
    done.action = KeySpec::Action::done;
    done.label = doneLabel;
    done.width = layout == KeyboardLayout::numeric ? 3.0 : 2.2;
    done.primary = true;
    bottom << done;
    rows << bottom;
    return rows;
}

QString typableOn(KeyboardLayout layout, const QString &text)
{
    const QString printable = TextEditing::printable(text);
    const QList<QList<KeySpec>> rows = keyboardRows(KeyboardState{.layout = layout}, QString(), QString(), false);
    QString keys;
    for (const QList<KeySpec> &row : rows)
        for (const KeySpec &key : row) {
            if (key.action == KeySpec::Action::mode)
                return printable;
            if (key.action == KeySpec::Action::type)
                keys += key.types;
        }
    QString out;
    for (const QChar c : printable) {
        if (keys.contains(c))
            out += c;
        else if (keys.contains(c.toUpper()))
            out += c.toUpper();
    }
    return out;
}

namespace {

qreal widestRow(const QList<QList<KeySpec>> &rows)
{
    qreal widest = 0;
    for (const QList<KeySpec> &row : rows) {
        qreal units = 0;
        for (const KeySpec &key : row)
            units += key.width;
        widest = qMax(widest, units);
    }
    return widest;
}

} // namespace

KeyboardMetrics keyboardMetrics(const QList<QList<KeySpec>> &rows, qreal availableWidth)
{
    const qreal widest = widestRow(rows);
    KeyboardMetrics m;
    m.unit = widest > 0 ? qBound(leastUnit, (availableWidth - sideRoom) / widest, mostUnit) : leastUnit;
    m.keyHeight = qBound(leastKeyHeight, 0.78 * m.unit, mostKeyHeight);
    return m;
}

OnScreenKeyboard::OnScreenKeyboard(Scheduler &scheduler, TextEditingController *controller, KeyboardLayout layout,
                                   std::function<void()> onDone, QString doneLabel, QString spaceLabel,
                                   bool languageSwitch, QWidget *parent)
    : QWidget(parent), m_scheduler(scheduler), m_controller(controller), m_asked(layout), m_onDone(std::move(onDone)),
      m_doneLabel(std::move(doneLabel)), m_spaceLabel(std::move(spaceLabel)), m_languageSwitch(languageSwitch)
{
    setObjectName(QStringLiteral("onScreenKeyboard"));
    setFocusPolicy(Qt::NoFocus);
    // Touches come here, every finger in its own point, rather than as the
    // one mouse Qt makes of the first finger: typing fast, the next key is
    // pressed before the last finger lifts.
    setAttribute(Qt::WA_AcceptTouchEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_state.layout = layout;
    rebuild();
}

void OnScreenKeyboard::setController(TextEditingController *controller)
{
    m_controller = controller;
}

void OnScreenKeyboard::setKeyboardLayout(KeyboardLayout layout)
{
    if (layout == m_asked)
        return;
    m_asked = layout;
    m_state.layout = layout;
    m_state.symbols = false;
    rebuild();
}

void OnScreenKeyboard::startAfresh(KeyboardLayout layout)
{
    m_asked = layout;
    m_state = KeyboardState{.layout = layout};
    rebuild();
}

void OnScreenKeyboard::setDoneLabel(const QString &label)
{
    if (label == m_doneLabel)
        return;
    m_doneLabel = label;
    relabel();
}

void OnScreenKeyboard::setSpaceLabel(const QString &label)
{
    if (label == m_spaceLabel)
        return;
    m_spaceLabel = label;
    relabel();
}

QList<QList<KeySpec>> OnScreenKeyboard::rows() const
{
    return keyboardRows(m_state, m_doneLabel, m_spaceLabel, m_languageSwitch);
}

KeyboardMetrics OnScreenKeyboard::metrics() const
{
    return keyboardMetrics(rows(), keysWidth(width()));
}

KeyboardKey *OnScreenKeyboard::keyLabelled(const QString &label) const
{
    for (KeyboardKey *key : m_keys)
        if (key->text() == label)
            return key;
    return nullptr;
}

void OnScreenKeyboard::press(const KeySpec &spec)
{
    switch (spec.action) {
    case KeySpec::Action::type:
        type(spec.types);
        // One-shot shift: any key that types ends it.
        if (m_state.shift) {
            m_state.shift = false;
            rebuild();
        }
        return;
    case KeySpec::Action::backspace:
        if (m_controller)
            TextEditing::backspace(*m_controller);
        return;
    case KeySpec::Action::mode:
        m_state.symbols = !m_state.symbols;
        rebuild();
        return;
    case KeySpec::Action::shift:
        m_state.shift = !m_state.shift;
        rebuild();
        return;
    case KeySpec::Action::language:
        m_state.layout = m_state.layout == KeyboardLayout::cyrillic ? KeyboardLayout::latin : KeyboardLayout::cyrillic;
        rebuild();
        return;
    case KeySpec::Action::done:
        if (m_onDone)
            m_onDone();
        return;
    }
}

void OnScreenKeyboard::type(const QString &text)
{
    if (m_controller)
        TextEditing::type(*m_controller, typableOn(m_state.layout, text));
}

void OnScreenKeyboard::longPress(const KeySpec &spec)
{
    if (spec.action == KeySpec::Action::backspace && m_controller)
        m_controller->clear();
}

void OnScreenKeyboard::rebuild()
{
    // The keys are replaced after the current event: a key may be rebuilding
    // the keyboard from inside its own click.
    for (KeyboardKey *key : std::as_const(m_keys)) {
        key->hide();
        key->deleteLater();
    }
    m_keys.clear();
    m_rowSizes.clear();
    for (const QList<KeySpec> &row : rows()) {
        for (const KeySpec &spec : row) {
            auto *key = new KeyboardKey(m_scheduler, spec, spec.action == KeySpec::Action::backspace, this);
            // What the key is at the time of the tap: a new label may have come since.
            connect(key, &QAbstractButton::clicked, this, [this, key] {
                const KeySpec now = key->spec();
                press(now);
            });
            connect(key, &KeyboardKey::longPressed, this, [this, key] {
                const KeySpec now = key->spec();
                longPress(now);
            });
            m_keys << key;
        }
        m_rowSizes << int(row.size());
    }
    placeKeys();
    for (KeyboardKey *key : std::as_const(m_keys))
        key->show();
    updateGeometry();
    update();
}

void OnScreenKeyboard::relabel()
{
    // A label never changes a key's width (the rows give the done and space
    // keys theirs), so the keys stay where they are.
    int index = 0;
    for (const QList<KeySpec> &row : rows()) {
        for (const KeySpec &spec : row) {
            if (index < m_keys.size() && m_keys[index]->spec().label != spec.label)
                m_keys[index]->setLabel(spec.label);
            ++index;
        }
    }
}

OnScreenKeyboard::Padding OnScreenKeyboard::padding() const
{
    // Under a height limit the least keys cannot meet, the panel gives up
    // some of its own space above and below the keys first: on a screen
    // 600 pixels high the field being typed then still shows whole above
    // the five rows of digits, and the keys keep their size.
    if (m_heightLimit > 0) {
        const qreal leastRow = leastKeyHeight + 2 * keyMargin + 2 * rowSpace;
        if (panelMargin + rows().size() * leastRow + panelBottom > m_heightLimit)
            return {compactPanelMargin, compactPanelMargin};
    }
    return {panelMargin, panelBottom};
}

void OnScreenKeyboard::placeKeys()
{
    const QList<QList<KeySpec>> specs = rows();
    const KeyboardMetrics m = keyboardMetrics(specs, keysWidth(width()));
    const qreal rowHeight = m.keyHeight + 2 * keyMargin + 2 * rowSpace;
    qreal y = padding().top;
    int index = 0;
    for (const QList<KeySpec> &row : specs) {
        qreal units = 0;
        for (const KeySpec &key : row)
            units += key.width;
        // Rows are centred; a row wider than the panel overflows both sides.
        qreal x = (width() - units * m.unit) / 2;
        for (const KeySpec &key : row) {
            const qreal span = key.width * m.unit;
            if (index < m_keys.size()) {
                m_keys[index]->setGeometry(QRectF(x + keyMargin, y + rowSpace + keyMargin, span - 2 * keyMargin,
                                                  m.keyHeight)
                                               .toRect());
            }
            ++index;
            x += span;
        }
        y += rowHeight;
    }
}

int OnScreenKeyboard::heightForWidth(int width) const
{
    const QList<QList<KeySpec>> specs = rows();
    const KeyboardMetrics m = keyboardMetrics(specs, keysWidth(width));
    const qreal rowHeight = m.keyHeight + 2 * keyMargin + 2 * rowSpace;
    const Padding pad = padding();
    return int(std::ceil(pad.top + specs.size() * rowHeight + pad.bottom));
}

QSize OnScreenKeyboard::sizeHint() const
{
    // The height follows the width the keyboard has, so that a layout that
    // only asks for the hint still gives the keys their room.
    const int width = this->width() > 0 ? this->width() : 1000;
    return {1000, heightForWidth(width)};
}

void OnScreenKeyboard::setHeightLimit(int height)
{
    if (m_heightLimit == height)
        return;
    m_heightLimit = height;
    placeKeys();
    updateGeometry();
}

qreal OnScreenKeyboard::keysWidth(int width) const
{
    if (m_heightLimit <= 0)
        return width;
    // The tallest keys that keep every row within the limit, and the width
    // at which the keys come out that tall; never below the least keys.
    const QList<QList<KeySpec>> specs = rows();
    if (specs.isEmpty())
        return width;
    const Padding pad = padding();
    const qreal keyHeight = (m_heightLimit - pad.top - pad.bottom) / qreal(specs.size()) - 2 * keyMargin
                            - 2 * rowSpace;
    if (keyHeight >= mostKeyHeight)
        return width;
    const qreal unit = qMax(leastUnit, qMax(keyHeight, leastKeyHeight) / 0.78);
    return qMin<qreal>(width, unit * widestRow(specs) + sideRoom);
}

QSize OnScreenKeyboard::minimumSizeHint() const
{
    // Keys never get smaller than the least unit: narrower, the rows would
    // be cut at both ends (the done key with them). A layout that asks for
    // the least size gives the keyboard its whole rows.
    const int width = int(std::ceil(leastUnit * widestRow(rows()) + sideRoom));
    return {width, heightForWidth(width)};
}

void OnScreenKeyboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeKeys();
    if (height() != heightForWidth(width()))
        updateGeometry();
}

bool OnScreenKeyboard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        for (const QEventPoint &point : touch->points()) {
            const QPoint at = point.position().toPoint();
            if (point.state() == QEventPoint::Pressed) {
                // A finger coming down ends the taps of the fingers still
                // down, in the order they came: fast typing rolls from one
                // key to the next, and the letters keep the order of the
                // presses. (A shift ended so reaches the new key.)
                for (Touch &held : m_touches) {
                    if (const QPointer<KeyboardKey> key = std::exchange(held.key, nullptr))
                        key->touchRelease(true);
                }
                KeyboardKey *pressed = nullptr;
                for (KeyboardKey *key : std::as_const(m_keys)) {
                    if (key->isVisible() && key->geometry().contains(at)) {
                        pressed = key;
                        break;
                    }
                }
                m_touches.append({point.id(), pressed});
                if (pressed)
                    pressed->touchPress();
            } else if (point.state() == QEventPoint::Released) {
                for (qsizetype i = 0; i < m_touches.size(); ++i) {
                    if (m_touches[i].id != point.id())
                        continue;
                    // The key may be gone: a key that acted meanwhile (shift)
                    // laid the keyboard out anew.
                    const QPointer<KeyboardKey> key = m_touches.takeAt(i).key;
                    if (key)
                        key->touchRelease(key->geometry().contains(at));
                    break;
                }
            }
        }
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        for (const Touch &held : std::exchange(m_touches, {}))
            if (held.key)
                held.key->touchRelease(false);
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void OnScreenKeyboard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
}

void OnScreenKeyboard::paintEvent(QPaintEvent *)
{
    const KioskTheme &theme = ThemeHost::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(theme.palette.muted, 0.15), 1));
    painter.setBrush(theme.palette.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
}
