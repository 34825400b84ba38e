// SPDX-License-Identifier: MIT
#pragma once

#include "image/DataMap.h"
#include "paint/MapPicture.h"

#include <QDialog>
#include <QWidget>
#include <optional>

struct AppState;
class LbButton;
class QLabel;
class QListWidget;

// The picture of the data map: paints the laid-out shapes, names a byte's covers in its tooltip and
// reports the byte a click lands on.
class MapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget* parent = nullptr);
    void setMap(const DataMap::Map* map, const TextCatalogue* texts, MapPicture::Picture picture);
    const MapPicture::Picture& picture() const { return m_picture; }
    QSize sizeHint() const override { return m_picture.size; }

Q_SIGNALS:
    void byteClicked(int byte);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    const DataMap::Map* m_map = nullptr;
    const TextCatalogue* m_texts = nullptr;
    MapPicture::Picture m_picture;
};

// "Data Map": the converter's internal array as the active configuration's rules and variables use
// it, with the findings beside it. It reads the files each time it is shown and changes nothing.
// Clicking a byte (or a finding) closes it with OK and names the run whose editor should open.
class TFDataMap : public QDialog {
    Q_OBJECT
public:
    explicit TFDataMap(AppState& state, QWidget* parent = nullptr);

    // Reads the files and shows the dialog modally. False, after the general error box, when a file
    // cannot be read. result() is OK when a run was chosen.
    bool Show_Modal();
    // Reads the files into the map, the picture and the list; false after the general error box.
    bool FormShow();
    void Set_Lang();

    const DataMap::Map& map() const { return m_map; }
    const MapPicture::Picture& picture() const;
    // The run chosen by the last click, whose editor the main window opens.
    std::optional<DataMap::Run> chosenRun() const { return m_chosen; }
    // Chooses a run covering `byte` (asking which one when several do) and closes with OK.
    void chooseByte(int byte);
    void chooseFinding(int index);

private:
    void choose(const DataMap::Run& run);

    AppState& m_state;
    DataMap::Map m_map;
    std::optional<DataMap::Run> m_chosen;
    MapCanvas* m_canvas = nullptr;
    QLabel* L_Findings = nullptr;
    QListWidget* LB_Findings = nullptr;
    LbButton* Btn_Close = nullptr;
};
