#pragma once

class QVBoxLayout;
class QWidget;

// A column in the middle of `parent`, both ways: as wide as `parent` allows
// up to `maxWidth`, and as high as its content, with the spare height shared
// above and below. Returns the column's layout, to be filled.
QVBoxLayout *centredColumn(QWidget *parent, int maxWidth);
