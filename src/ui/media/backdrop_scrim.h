#pragma once

#include <QWidget>

// The shade between a backdrop picture and the text over it: black from 25 %
// at the top to 65 % at the bottom, so white text stays legible on any photo.
class BackdropScrim : public QWidget {
    Q_OBJECT

public:
    explicit BackdropScrim(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
