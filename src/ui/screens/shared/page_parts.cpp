/*
 * Makes labels, gapped boxes and buttons with the settings every page gives them, so that pages
 * differ only in the names, styles and texts they pass.
 */
#include "ui/screens/shared/page_parts.h"

#include "ui/widgets/big_button.h"

#include <QVBoxLayout>

namespace PageParts {

StyledLabel *label(const char *name, StyledLabel::StyleOf style, bool wrap, QWidget *parent)
{
    auto *l = new StyledLabel(std::move(style), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(wrap);
    return l;
}

StyledLabel *label(const QString &text, const char *name, StyledLabel::StyleOf style, QWidget *parent)
{
    StyledLabel *l = label(name, std::move(style), true, parent);
    l->setText(text);
    // The text never changes, so it can be the accessible name from the start.
    l->setAccessibleName(text);
    return l;
}

QWidget *withGapAbove(QWidget *content, int gap, const char *name)
{
    auto *box = new QWidget;
    box->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(box);
    // The gap is the box's top margin, so hiding the box removes the gap as well.
    column->setContentsMargins(0, gap, 0, 0);
    column->setSpacing(0);
    // With null content the box stays empty until a widget is added to its layout.
    if (content)
        column->addWidget(content);
    return box;
}

StyledLabel *centred(StyledLabel *label, const QString &name, int maximumLines)
{
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setMaximumLines(maximumLines);
    return label;
}

BigButton *button(const char *name, const char *icon, bool outlined, QWidget *parent)
{
    // Made with an empty label, which sync() fills later.
    auto *b = new BigButton(QString(), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setOutlined(outlined);
    if (icon)
        b->setIconName(QString::fromLatin1(icon));
    return b;
}

} // namespace PageParts
