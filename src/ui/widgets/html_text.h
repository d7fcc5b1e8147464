#pragma once

#include "core/theme/kiosk_theme.h"
#include "ui/widgets/html_blocks.h"

#include <QColor>
#include <QHash>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

// An agreement text (a small HTML document from Control) shown as styled,
// read-only text: paragraphs, headings, lists, quotes, and bold, italic,
// underlined, struck and link runs (links are styled, not followed). It
// takes the full width it is given and grows to the height its text needs at
// that width (heightForWidth), so it belongs in a layout or a scroll area.
class HtmlText : public QWidget {
    Q_OBJECT

public:
    // style: the base text style (size, weight, line height, colour);
    // accent: links and the bar beside quotes.
    HtmlText(const QString &html, const TextStyle &style, const QColor &accent, QWidget *parent = nullptr);
    ~HtmlText() override;

    const std::vector<HtmlBlock> &blocks() const { return m_blocks; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Placed;

    void createTexts() const;
    qreal layOut(qreal width) const;
    qreal layBlocks(const std::vector<HtmlBlock> &blocks, qreal x, qreal width, qreal y,
                    std::size_t &next) const;
    qreal layText(std::size_t index, qreal x, qreal width, qreal y, qreal lineHeight) const;
    qreal baseSize() const;
    qreal lineHeight(qreal sizeFactor) const;

    std::vector<HtmlBlock> m_blocks;
    TextStyle m_style;
    QColor m_accent;

    // One text per paragraph, list item and marker, in the order layBlocks
    // visits them; shaped once, broken into lines again for each new width.
    mutable std::vector<std::unique_ptr<QTextLayout>> m_texts;
    mutable std::vector<Placed> m_placed;
    mutable std::vector<QRectF> m_bars;
    mutable qreal m_laidWidth = -1;
    mutable qreal m_laidHeight = 0;
    mutable QHash<int, int> m_heights;
};
