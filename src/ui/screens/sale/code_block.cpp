/*
 * Builds the summary's code entry: a link that asks to open it and, below, a panel with the code
 * field, its Apply button and a code keyboard, all three working on the one text controller the
 * page passes in. The block never opens, applies or validates on its own: the link emits
 * openRequested, and the button and the keyboard's done key emit applyRequested. The page answers
 * with setOpen and sync. An event filter on the field's caption keeps the button's top and height
 * matched to the field's input box.
 */
#include "ui/screens/sale/code_block.h"

#include "core/l10n/strings.h"
#include "ui/widgets/big_button.h"
#include "ui/widgets/kiosk_text_field.h"
#include "ui/widgets/link_button.h"
#include "ui/widgets/on_screen_keyboard.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>

#include <cmath>

CodeBlock::CodeBlock(Scheduler &scheduler, TextEditingController *code, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("summaryCodeBlock"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_opener = new LinkButton(QStringLiteral("local_offer"), 17, 600, &KioskPalette::primaryText, this);
    m_opener->setObjectName(QStringLiteral("summaryHaveCode"));
    // A tap only reports the request; the panel opens when the page calls setOpen(true).
    connect(m_opener, &QAbstractButton::clicked, this, &CodeBlock::openRequested);
    column->addWidget(m_opener, 0, Qt::AlignLeft);

    m_entry = new QWidget(this);
    m_entry->setObjectName(QStringLiteral("summaryCodeEntry"));
    auto *entry = new QVBoxLayout(m_entry);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(fieldGap);
    m_field = new KioskTextField(scheduler, code, QString(), m_entry);
    m_field->setObjectName(QStringLiteral("summaryCodeField"));
    m_field->setIcon(QStringLiteral("local_offer"));
    // The only field on the page: always the one typed into.
    m_field->setFocused(true);
    row->addWidget(m_field, 1, Qt::AlignTop);
    // The button sits in its own column with a stretch below it, so the top margin alignApply sets
    // pushes it down to the box, and the stretch takes whatever height the row has left.
    m_applyColumn = new QVBoxLayout;
    m_applyColumn->setContentsMargins(0, 0, 0, 0);
    m_apply = new BigButton(QString(), m_entry);
    m_apply->setObjectName(QStringLiteral("summaryApply"));
    connect(m_apply, &QPushButton::clicked, this, &CodeBlock::applyRequested);
    m_applyColumn->addWidget(m_apply);
    m_applyColumn->addStretch(1);
    row->addLayout(m_applyColumn);
    entry->addLayout(row);
    entry->addSpacing(keyboardGap);
    // The keyboard's done key asks for the same thing as the Apply button.
    m_keyboard = new OnScreenKeyboard(scheduler, code, KeyboardLayout::code, [this] { Q_EMIT applyRequested(); },
                                      QString(), QString(), true, m_entry);
    m_keyboard->setObjectName(QStringLiteral("summaryKeyboard"));
    entry->addWidget(m_keyboard);
    column->addWidget(m_entry);

    // The button stands level with the field's box, not with its caption:
    // the box moves when the caption is laid out.
    m_fieldLabel = m_field->findChild<QWidget *>(QStringLiteral("fieldLabel"));
    // Without a child named fieldLabel the button is aligned once, here, and not again when the
    // caption changes.
    if (m_fieldLabel)
        m_fieldLabel->installEventFilter(this);
    alignApply();
    setOpen(false);
}

// Exactly one of the link and the entry panel is visible at a time.
void CodeBlock::setOpen(bool open)
{
    m_open = open;
    m_opener->setVisible(!open);
    m_entry->setVisible(open);
}

void CodeBlock::sync(const Strings &t, const std::optional<QString> &error, bool checking)
{
    m_opener->setLabel(t.get(QStringLiteral("have_code")));
    m_field->setLabel(t.get(QStringLiteral("enter_code")));
    m_field->setError(error);
    const QString apply = t.get(QStringLiteral("apply"));
    const QString checkingText = t.get(QStringLiteral("checking"));
    m_apply->setLabel(checking ? checkingText : apply);
    // Wide enough for both words, so the field keeps its width while a check
    // runs and no language sees its word cut.
    const QFontMetricsF metrics(m_apply->labelStyle().font());
    const qreal words = qMax(metrics.horizontalAdvance(apply), metrics.horizontalAdvance(checkingText));
    // With applyWidth 170 and a padX of 24, a widest word of 120.3 px gives max(170, 121 + 48) =
    // 170; a widest word of 140 px gives 188.
    const int width = qMax(applyWidth, int(std::ceil(words)) + 2 * m_apply->padX());
    if (m_apply->minimumSize().width() != width || m_apply->maximumSize().width() != width)
        m_apply->setFixedWidth(width);
    // While a check runs, the button stays disabled and reads "checking".
    m_apply->setEnabled(!checking);
    m_keyboard->setDoneLabel(t.get(QStringLiteral("apply")));
    m_keyboard->setSpaceLabel(t.get(QStringLiteral("space")));
}

bool CodeBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fieldLabel && event->type() == QEvent::Resize)
        alignApply();
    return QWidget::eventFilter(watched, event);
}

void CodeBlock::alignApply()
{
    // The column's top margin is the box's top inside the field, and the button takes the box's
    // height: a box at y 28 and 64 tall puts a 64-pixel button 28 pixels down.
    const QRect box = m_field->boxRect();
    m_applyColumn->setContentsMargins(0, box.top(), 0, 0);
    m_apply->setFixedHeight(box.height());
}
