// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station suggestions: one list, autoBox, shared by every station box
// attached to it. It writes the name the user takes into the box of the last
// key release, and hides itself on a mouse press elsewhere or when the focus
// moves on to another field.

#include <QObject>

namespace corvaly {

class StringListBox;
class TextBox;

class StationSuggestions : public QObject {
  Q_OBJECT
 public:
  // autoBox floats on `window`, so that no view clips it.
  explicit StationSuggestions(QWidget* window);
  ~StationSuggestions() override;

  // Every key released in box rebuilds the list from the box's text. The
  // box's own key-release handlers are to be connected after this call:
  // they run after the rebuild, so that Enter finds the name already taken.
  // A press in the box attached with pressKeepsList (one box at most) leaves
  // the list shown.
  void attach(TextBox* box, bool pressKeepsList = false);

  void stationBoxKeyUp(TextBox* box, int key);
  void autoBoxChange();
  void autoBoxClick();
  void autoBoxKeyDown(int key);

 protected:
  // Sees every event of the application before it is delivered and lets it
  // through: appMessageHook.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A press anywhere but on the list (or the box that keeps it) hides it,
  // and so does the focus moving to another field of its window.
  void appMessageHook(QObject* watched, const QEvent& event);

  StringListBox* autoBox = nullptr;
  TextBox* currentStationBox = nullptr;  // the box autoBox writes into
  TextBox* pressKeepsListIn = nullptr;
};

}  // namespace corvaly
