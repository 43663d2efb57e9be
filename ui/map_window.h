#pragma once

#include <QWidget>

namespace tilbex {

class Canvas;

// "Character map": the map canvas and nothing else, its content exactly the
// canvas. Its close box only hides it; the program goes on.
class MapWindow : public QWidget {
    Q_OBJECT
public:
    MapWindow();

    Canvas* const canvas;
};

}  // namespace tilbex
