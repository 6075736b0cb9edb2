// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit layer: GBK at every call, the grid's row rules, clearGrid, the
// check box's quiet setter, the date box's empty text, pictures by index.

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include "core/gbk.h"
#include "support/test_main.h"
#include "widgets/busy_indicator.h"
#include "widgets/calendar_box.h"
#include "widgets/check_box.h"
#include "widgets/clear_grid.h"
#include "widgets/combo_box.h"
#include "widgets/field_hint.h"
#include "widgets/picture_list.h"
#include "widgets/resources.h"
#include "widgets/string_grid.h"
#include "widgets/string_list_box.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

using namespace corvaly;

namespace {

// Exercises the widgets library through the calls its users make: text goes in and comes back as
// GBK bytes in std::string, and the Qt model behind a widget is read as QString to check the other
// side. Each private slot is one test and builds its own objects, so no widget carries over to the
// next; the application palette is the one global changed, and it is put back. Tests that depend
// on layout, scrolling or header geometry show the widget and wait for its window before they
// measure or send mouse events.
std::vector<GridColumn> columns(int n) {
  std::vector<GridColumn> result;
  for (int i = 0; i < n; ++i) result.push_back({"c" + std::to_string(i), 40});
  return result;
}

}  // namespace

// QtTest runs the private slots as tests, in the order declared. A failing QCOMPARE or QVERIFY
// returns from its slot at once, so anything global must be restored before the check and not
// after it.
class ToolkitTest : public QObject {
  Q_OBJECT
 private slots:
  void gridCellsCrossAsGbk() {
    StringGrid grid;
    grid.setColumns({{utf8ToGbk(" 车次"), 50}, {utf8ToGbk("出发站"), 70}});
    grid.setRowCount(3);
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(grid.columnWidth(1), 70);
    // The leading space of the caption is part of the text and must survive the way through GBK.
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" 车次"));
    grid.setCell(1, 2, utf8ToGbk("北京西"));
    QCOMPARE(grid.cell(1, 2), utf8ToGbk("北京西"));
    // setCell takes the column first, a model index the row first: cell (1, 2) is index (2, 1).
    QCOMPARE(grid.model()->index(2, 1).data().toString(), QStringLiteral("北京西"));
    grid.setCell(5, 0, "x");  // outside the grid: ignored
    grid.setCell(0, 3, "x");
    // Reading outside the grid gives an empty text, and the two ignored writes have not grown it:
    // with 2 columns and 3 rows, column 5 and row 3 do not exist.
    QCOMPARE(grid.cell(5, 0), std::string());
    QCOMPARE(grid.rowCount(), 3);
  }

  void smallerRowCountKeepsSelectedRowInRange() {
    StringGrid grid;
    grid.setColumns(columns(2));
    grid.setRowCount(50);
    QCOMPARE(grid.selectedRow(), -1);
    grid.selectRow(40);
    QCOMPARE(grid.selectedRow(), 40);
    grid.setRowCount(23);
    // Row 40 is gone with 23 rows left, so the selection falls back to the last one, 23 - 1 = 22.
    QCOMPARE(grid.selectedRow(), 22);
    grid.setRowCount(60);
    // Growing again does not bring the old selection of 40 back.
    QCOMPARE(grid.selectedRow(), 22);
    grid.setRowCount(0);
    // With no rows there is no last row to fall back to, so the selection is none, the same -1 as
    // before the first choice.
    QCOMPARE(grid.selectedRow(), -1);
  }

  void batchedUpdateAnnouncesOnce() {
    StringGrid grid;
    grid.setColumns(columns(3));
    grid.setRowCount(100);
    // Attached after the rows are set up, so the counts below come from the cell writes alone.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    grid.beginUpdate();
    for (int row = 0; row < 100; ++row) grid.setCell(0, row, std::to_string(row));
    QCOMPARE(changed.count(), 0);
    grid.endUpdate();
    // A hundred writes between beginUpdate and endUpdate are announced by a single dataChanged,
    // sent at the end.
    QCOMPARE(changed.count(), 1);
    grid.setCell(1, 1, "y");
    // Outside a batch each write announces itself again, which shows that endUpdate really closed
    // the batch.
    QCOMPARE(changed.count(), 2);
  }

  void clearGridEmptiesEveryCellAndKeepsRows() {
    StringGrid grid;
    grid.setColumns(columns(13));
    grid.setRowHeight(21);
    grid.setRowCount(50);
    // 50 rows of 21 make 1050 pixels in a window 200 high, so the vertical scroll bar has a range
    // and can take the value 10 below.
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    for (int c = 0; c < 13; ++c)
      for (int r = 0; r < 50; ++r) grid.setCell(c, r, utf8ToGbk("硬座"));
    grid.verticalScrollBar()->setValue(10);

    clearGrid(grid);

    QCOMPARE(grid.rowCount(), 50);
    for (int c = 0; c < 13; ++c)
      for (int r = 0; r < 50; ++r) QCOMPARE(grid.cell(c, r), std::string());
    // clearGrid also moves the view: the bar goes from 10 to 9, neither staying where it was nor
    // jumping to the top.
    QCOMPARE(grid.verticalScrollBar()->value(), 9);
  }

  void checkBoxChangeFiresAlsoFromCodeButNotQuietly() {
    CheckBox box;
    QSignalSpy changed(&box, &CheckBox::changed);
    box.setChecked(true);
    // A change made by code is signalled just like a click and carries the new state as its
    // argument.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    // The quiet setter changes the state without the signal, so the count stays at 1 while the box
    // is no longer checked.
    box.setCheckedQuietly(false);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!box.isChecked());
  }

  void textBoxKeysAreVirtualKeyCodes() {
    TextBox box;
    box.show();
    QSignalSpy down(&box, &TextBox::keyDown);
    QSignalSpy up(&box, &TextBox::keyUp);
    QTest::keyClick(&box, Qt::Key_B);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(down.count(), 3);
    QCOMPARE(up.count(), 3);
    // The signals carry virtual key codes and not Qt::Key values. For B both are 66, so the two
    // checks below decide it: Return is 13 and Down is 40, while Qt numbers these keys far higher.
    QCOMPARE(up.at(0).at(0).toInt(), 66);
    QCOMPARE(up.at(1).at(0).toInt(), 13);
    QCOMPARE(up.at(2).at(0).toInt(), 40);
    // The code names the key and not the character: 66 for B, yet the text gets a lower case "b"
    // as no Shift was held. Return and Down add nothing.
    QCOMPARE(box.text(), std::string("b"));
    box.setText(utf8ToGbk("上海"));
    // TextBox::text() hides the QLineEdit one and returns GBK; the qualified call reaches the
    // Unicode text that is displayed.
    QCOMPARE(box.QLineEdit::text(), QStringLiteral("上海"));
    QCOMPARE(box.text(), utf8ToGbk("上海"));
    QVERIFY(box.isClearButtonEnabled());
  }

  // Text and date are kept apart: a text that reads as a date moves the date, and any other text
  // tried here, the empty one included, is shown while the last valid date stays.
  void calendarBoxKeepsItsDateUnderAnEmptyText() {
    CalendarBox box;
    box.setDate(QDate(2011, 1, 6));
    QCOMPARE(box.text(), std::string("2011-01-06"));
    box.setText("");
    QCOMPARE(box.text(), std::string());
    QCOMPARE(box.date(), QDate(2011, 1, 6));
    box.setText("2011-02-03");
    QCOMPARE(box.date(), QDate(2011, 2, 3));
    box.setText("not a date");
    QCOMPARE(box.date(), QDate(2011, 2, 3));
    QCOMPARE(box.text(), std::string("not a date"));
  }

  // The calendar speaks Chinese, has no week numbers and offers no day
  // before the earliest one.
  void calendarOffersNoPastDay() {
    CalendarBox box;
    // The earliest day is given as a function, not as a value; here it returns a fixed day so that
    // the test does not depend on today.
    box.setEarliestDate([] { return QDate(2011, 1, 20); });
    box.setDate(QDate(2011, 1, 20));
    box.show();
    box.popUpCalendar();
    // The pop-up's days are cells of a table view inside the calendar, found here by type. Row 0
    // holds the day names, so the days start at row 1.
    const auto* view = box.findChild<QTableView*>();
    QVERIFY(view && view->isVisible());
    const QAbstractItemModel& cells = *view->model();
    QCOMPARE(cells.data(cells.index(0, 0)).toString(), QStringLiteral("周日"));  // no week column first
    QCOMPARE(cells.data(cells.index(0, 6)).toString(), QStringLiteral("周六"));
    QHash<int, bool> pickable;  // January's days: none of December or February is 19 to 21
    for (int row = 1; row < cells.rowCount(); ++row)
      for (int column = 0; column < cells.columnCount(); ++column)
        pickable[cells.data(cells.index(row, column)).toInt()] =
            cells.flags(cells.index(row, column)).testFlag(Qt::ItemIsEnabled);
    // value() also gives false for a day that was never found, so this check alone proves little;
    // the two true ones below show that January's cells were really read.
    QCOMPARE(pickable.value(19), false);
    QCOMPARE(pickable.value(20), true);
    QCOMPARE(pickable.value(21), true);
  }

  void listBoxItemsInOrderAppended() {
    StringListBox list;
    // Nothing is chosen in a new list.
    QCOMPARE(list.itemIndex(), -1);
    list.append(utf8ToGbk("北京西"));
    list.append(utf8ToGbk("北京南"));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0), utf8ToGbk("北京西"));
    // An index past the end gives an empty text: with two items, 0 and 1 are the valid ones.
    QCOMPARE(list.item(2), std::string());
    QSignalSpy changed(&list, &StringListBox::changed);
    list.setItemIndex(1);
    QCOMPARE(list.itemIndex(), 1);
    list.setItemIndex(-1);
    QCOMPARE(list.itemIndex(), -1);
    // Clearing the choice with -1 is signalled like making one, hence two. The spy was attached
    // after the appends, so they could not count.
    QCOMPARE(changed.count(), 2);
  }

  void comboBoxChoice() {
    ComboBox combo;
    combo.setItems({utf8ToGbk("全部"), utf8ToGbk("软卧")});
    // Filling the box chooses its first item without a call to do so.
    QCOMPARE(combo.itemIndex(), 0);
    QCOMPARE(combo.itemText(), utf8ToGbk("全部"));
  }

  void pictureOutOfRangeIsNone() {
    // The pictures are addressed by paths inside the Qt resources, so the resources are set up
    // before a list is made.
    initUiResources();
    PictureList pictures(
        {QStringLiteral(":/corvaly/0_arrow_down.svg"), QStringLiteral(":/corvaly/3_sad.svg")});
    QCOMPARE(pictures.count(), 2);
    QVERIFY(!pictures.picture(1, QSize(80, 80)).isNull());
    QCOMPARE(pictures.picture(1, QSize(80, 80)).size(), QSize(80, 80));
    // Two pictures have the indexes 0 and 1. One past the end and a negative index both give a
    // null picture, and the caller gets no error to handle.
    QVERIFY(pictures.picture(2, QSize(80, 80)).isNull());
    QVERIFY(pictures.picture(-1, QSize(80, 80)).isNull());
    QCOMPARE(pictures.description(0), QStringLiteral("向下的箭头"));
    QCOMPARE(pictures.description(1), QStringLiteral("难过的脸"));
    QVERIFY(pictures.description(2).isEmpty());
  }

  // A field hint reads on a dark theme too: its text stays dark on its
  // pale fill.
  void fieldHintReadsOnADarkTheme() {
    initUiResources();
    const PictureList pictures({QStringLiteral(":/corvaly/2_puzzled.svg")});
    // The palette belongs to the whole application, so the old one is kept to be put back.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    QApplication::setPalette(dark);
    QWidget window;
    window.resize(400, 300);
    auto* field = new QLineEdit(&window);
    FieldHint hint(pictures, &window);
    window.show();
    hint.showAt(field, utf8ToGbk("请输入日期！"), 0);
    auto* text = hint.findChild<TextLabel*>(QStringLiteral("fieldHintText"));
    // Lightness runs from 0, black, to 255. A label that is not found counts as 255, so the test
    // fails on the check below instead of dereferencing null.
    const int ink = text ? text->palette().color(QPalette::WindowText).lightness() : 255;
    // Restored before the check: a failing QVERIFY2 returns at once and would leave the dark
    // palette to the tests that follow.
    QApplication::setPalette(before);
    // The theme's own text colour, 0xE0 in each channel, has a lightness of 224; a hint that
    // merely inherited it would fail here.
    QVERIFY2(ink < 80, qPrintable(QString::number(ink)));
  }

  // A column cut at its given width: dragging its header edge widens it, a
  // double click on the edge fits it to its text, the tooltip has it all.
  void gridColumnsWidenByDragAndFitByDoubleClick() {
    StringGrid grid;
    grid.setColumns({{utf8ToGbk("  行程 - 历时"), 120}, {"b", 40}});
    grid.setRowCount(3);
    const QString text = QStringLiteral("1891公里 - 10小时26分");
    grid.setCell(0, 1, fromQString(text));
    grid.resize(500, 150);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.columnWidth(0), 120);
    // Makes sure the text really is cut at 120 in the font of this machine; otherwise the fitting
    // below would prove nothing.
    QVERIFY(grid.fontMetrics().horizontalAdvance(text) > 120);
    QCOMPARE(grid.model()->index(1, 0).data(Qt::ToolTipRole).toString(), text);

    QWidget* header = grid.horizontalHeader()->viewport();
    // One pixel inside the right edge of column 0, where the header takes hold of it. Worked out
    // anew at each call, because the edge moves with the width.
    const auto edge = [&] { return QPoint(grid.columnWidth(0) - 1, header->height() / 2); };
    // Taken once before the drag, since edge() may give another point while the column grows.
    const QPoint from = edge();
    QTest::mousePress(header, Qt::LeftButton, {}, from);
    QTest::mouseMove(header, from + QPoint(60, 0));
    QTest::mouseRelease(header, Qt::LeftButton, {}, from + QPoint(60, 0));
    // Dragged 60 pixels to the right: 120 + 60 = 180.
    QCOMPARE(grid.columnWidth(0), 180);

    QTest::mouseDClick(header, Qt::LeftButton, {}, edge());
    QVERIFY(grid.columnWidth(0) >= grid.fontMetrics().horizontalAdvance(text));
    // The fitted width lies between the text's own and the 180 of the drag, so the double click
    // has narrowed the column and not just left it.
    QVERIFY(grid.columnWidth(0) < 180);
    QCOMPARE(grid.columnWidth(1), 40);
  }

  void gridFillsItsSpareWidthOnlyForCutTexts() {
    StringGrid grid;
    grid.setColumns({{"a", 40}, {"b", 40}, {"c", 40}});
    grid.setRowCount(2);
    grid.resize(300, 100);
    grid.setFillsSpareWidth(true);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The columns take 120 of the 300 pixels, but no text is cut, so the rest is left empty.
    QCOMPARE(grid.columnWidth(0), 40);
    QCOMPARE(grid.columnWidth(1), 40);
    QCOMPARE(grid.columnWidth(2), 40);

    const QString wide = QStringLiteral("上/中/下 158.5/164.5");
    grid.beginUpdate();
    grid.setCell(1, 0, fromQString(wide));
    grid.endUpdate();
    QCOMPARE(grid.columnWidth(0), 40);
    // Only the column with the cut text grows; its neighbours stay at 40.
    QVERIFY(grid.columnWidth(1) >= grid.fontMetrics().horizontalAdvance(wide));
    QCOMPARE(grid.columnWidth(2), 40);

    // More text than room: the spare width is used up, and no more.
    grid.beginUpdate();
    // Eight copies of the text are far wider than the grid.
    grid.setCell(2, 1, fromQString(wide.repeated(8)));
    grid.endUpdate();
    // The columns together end exactly at the right edge of the view, so filling never causes
    // sideways scrolling.
    QCOMPARE(grid.horizontalHeader()->length(), grid.viewport()->width());
  }

  // A header click sorts (numbers by value, Chinese by its reading), the
  // next the other way, the third goes back to the order written; blank rows
  // stay below, keys and the selection move with their rows, and a refill
  // in the default order comes out sorted again.
  void gridSortsByTheClickedHeader() {
    StringGrid grid;
    grid.setColumns({{"train", 60}, {"station", 60}, {"time", 60}});
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    struct Row {
      const char *train, *station, *time;
    };
    const Row written[] = {{"K2", "上海", "10:05"}, {"G10", "北京", "9:30"}, {"G9", "天津", "12:00"}};
    const auto fill = [&] {
      grid.beginUpdate();
      grid.setRowCount(5);  // two blank rows below
      for (int row = 0; row < 3; ++row) {
        grid.setCell(0, row, written[row].train);
        grid.setCell(1, row, utf8ToGbk(written[row].station));
        grid.setCell(2, row, written[row].time);
        // The keys follow the order written: K2 gets 100, G10 101 and G9 102.
        grid.setRowKey(row, 100 + row);
      }
      grid.endUpdate();
    };
    fill();
    const auto trains = [&] {
      QStringList shown;
      for (int row = 0; row < grid.rowCount(); ++row) shown << QString::fromStdString(grid.cell(0, row));
      return shown;
    };
    const auto clickHeader = [&](int column) {
      QHeaderView* header = grid.horizontalHeader();
      // The middle of the caption, well away from the edges, where a press would resize the column
      // instead of sorting.
      const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    QCOMPARE(trains(), (QStringList{"K2", "G10", "G9", "", ""}));
    // Chosen before any sorting, so that each click can check that the selection still points at
    // K2, whatever row it has moved to.
    grid.selectRow(0);  // K2

    const struct {
      int column;
      QStringList order;
      int sortColumn;
    } clicks[] = {
        {0, {"G9", "G10", "K2", "", ""}, 0},   // G9 before G10: by number
        {0, {"K2", "G10", "G9", "", ""}, 0},   // again: the other way
        {0, {"K2", "G10", "G9", "", ""}, -1},  // a third time: as written
        {1, {"G10", "K2", "G9", "", ""}, 1},   // 北京, 上海, 天津
        {2, {"G10", "K2", "G9", "", ""}, 2},   // 9:30 before 10:05
    };
    for (const auto& click : clicks) {
      clickHeader(click.column);
      QCOMPARE(trains(), click.order);
      QCOMPARE(grid.sortColumn(), click.sortColumn);
      // The arrow is shown only while a column sorts; the third click takes it away.
      QCOMPARE(grid.horizontalHeader()->isSortIndicatorShown(), click.sortColumn >= 0);
      QCOMPARE(grid.cell(0, grid.selectedRow()), std::string("K2"));
      // Works out the key from the train's place in the string: K2 is found at 0, G10 at 3 and G9
      // at 7, and divided by 3 these give 0, 1 and 2, so 100, 101 and 102.
      for (int row = 0; row < 3; ++row)
        QCOMPARE(grid.rowKey(row), 100u + std::string("K2 G10 G9").find(grid.cell(0, row)) / 3);
    }

    // Written again in the default order, with a new row: sorted at once.
    grid.beginUpdate();
    // The grid is still sorted by time, yet inside an update the rows are back in the order
    // written, so the row numbers passed to setCell mean the same rows as in fill().
    QCOMPARE(trains(), (QStringList{"K2", "G10", "G9", "", ""}));
    grid.setCell(0, 3, "D1");
    grid.setCell(2, 3, "06:00");
    grid.endUpdate();
    // endUpdate sorts by time again: 06:00, 9:30, 10:05, 12:00. The new train took one of the two
    // blank rows and the other stays last.
    QCOMPARE(trains(), (QStringList{"D1", "G10", "K2", "G9", ""}));
  }

  // One Tab stop: Tab leaves the grid rather than walking its cells.
  void tabLeavesTheGrid() {
    QWidget host;
    auto* before = new QLineEdit(&host);
    auto* grid = new StringGrid(&host);
    auto* after = new QLineEdit(&host);
    auto* layout = new QVBoxLayout(&host);
    for (QWidget* w :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(grid), static_cast<QWidget*>(after)})
      layout->addWidget(w);
    grid->setColumns(columns(3));
    grid->setRowCount(3);
    host.show();
    // Keyboard focus is given only in an active window, so being exposed would not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(grid->hasFocus());
    // An arrow key moves within the grid and must not give up the focus.
    QTest::keyClick(grid, Qt::Key_Down);
    QVERIFY(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    // The way back needs one step per widget too: from the last field to the grid, then from the
    // grid to the first field.
    QTest::keyClick(after, Qt::Key_Backtab);
    QTest::keyClick(grid, Qt::Key_Backtab);
    QVERIFY(before->hasFocus());
  }

  void busyIndicatorSpinsOnlyWhileEnabledAndShown() {
    QWidget host;
    auto* indicator = new BusyIndicator(&host);
    host.show();
    QVERIFY(indicator->isSpinning());
    indicator->setEnabled(false);
    QVERIFY(!indicator->isSpinning());
    indicator->setEnabled(true);
    QVERIFY(indicator->isSpinning());
    // Hiding the parent is enough to stop it, although the indicator itself stays enabled.
    host.hide();
    QVERIFY(!indicator->isSpinning());
  }

  // What a screen reader is told, and that it is told when it changes.
  void busyIndicatorTellsWhetherItRuns() {
    QWidget host;
    auto* indicator = new BusyIndicator(&host);
    host.show();
    // The same interface is asked before and after the change, so its answers must follow the
    // indicator and not be fixed when it is created.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(indicator);
    QCOMPARE(face->role(), QAccessible::Animation);
    QVERIFY(face->state().animated && face->state().busy);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("运行中"));
    indicator->setEnabled(false);
    QVERIFY(!face->state().animated && !face->state().busy);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("已停止"));
  }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file.
CORVALY_TEST_MAIN(ToolkitTest)
#include "toolkit_test.moc"
