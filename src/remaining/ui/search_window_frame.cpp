// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/ui/search_window_frame.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "widgets/dialog_style.h"
#include "widgets/named.h"

namespace corvaly {

// Every part is made a child of `window`, which therefore owns and deletes it; the frame keeps
// plain pointers and must not be used after the window is gone. The window must come without a
// layout, since the column built here installs itself as the window's own.
SearchWindowFrame::SearchWindowFrame(QWidget& window, const QString& accessibleName,
                                     const std::vector<const char*>& columns) {
  askedLabel = named(new QLabel(&window), "askedLabel");
  askedLabel->setWordWrap(true);
  progressLabel = named(new QLabel(&window), "progressLabel");
  table = named(new QTableWidget(0, static_cast<int>(columns.size()), &window), "resultTable");
  QStringList headers;
  for (const char* column : columns) headers << QString::fromUtf8(column);
  table->setHorizontalHeaderLabels(headers);
  table->setAccessibleName(accessibleName);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setStretchLastSection(true);
  faultLabel = named(new QLabel(&window), "faultLabel");
  faultLabel->setWordWrap(true);
  markAsFault(*faultLabel);
  faultLabel->hide();
  closeButton = named(new QPushButton(QStringLiteral("关闭"), &window), "closeButton");
  QObject::connect(closeButton, &QPushButton::clicked, &window, &QWidget::close);

  buttons_ = new QHBoxLayout;
  buttons_->addWidget(progressLabel, 1);
  buttons_->addWidget(closeButton);
  layout_ = new QVBoxLayout(&window);
  layout_->addWidget(askedLabel);
  layout_->addWidget(table, 1);
  layout_->addWidget(faultLabel);
  layout_->addLayout(buttons_);
  applyDialogStyle(window, closeButton);
}

// Equal counts read as done, so 0 of 0 would too; a search that has yet to count its queries needs
// a planned number above 0.
void SearchWindowFrame::showProgress(int finished, int planned) {
  progressLabel->setText(finished < planned ? QStringLiteral("已查询 %1/%2").arg(finished).arg(planned)
                                            : QStringLiteral("查询完成 %1/%2").arg(finished).arg(planned));
}

// Faults gather one to a line until clear() empties the label.
void SearchWindowFrame::addFault(const QString& text) {
  const QString before = faultLabel->text();
  faultLabel->setText(before.isEmpty() ? text : before + QLatin1Char('\n') + text);
  faultLabel->show();
}

void SearchWindowFrame::addButton(QPushButton* button) {
  // The last item is 关闭: with the progress line and 关闭 alone the count is 2, so the button goes in
  // at 1. A second one lands at 2, right of the first.
  buttons_->insertWidget(buttons_->count() - 1, button);
}

void SearchWindowFrame::addFields(QLayout* fields) {
  layout_->insertLayout(layout_->indexOf(table), fields);
}

// The headings stay, and so do the asked and progress lines, which the caller sets anew.
void SearchWindowFrame::clear() {
  table->setRowCount(0);
  faultLabel->clear();
  faultLabel->hide();
}

void SearchWindowFrame::appendRow(const QStringList& cells) {
  const int row = table->rowCount();
  table->insertRow(row);
  // Cells beyond the last column are dropped, and a short row leaves its remaining columns without
  // an item.
  for (int column = 0; column < cells.size() && column < table->columnCount(); ++column) {
    auto* item = new QTableWidgetItem(cells[column]);
    item->setToolTip(cells[column]);
    table->setItem(row, column, item);
  }
}

void SearchWindowFrame::setRows(const std::vector<QStringList>& rows) {
  table->setRowCount(0);
  for (const QStringList& cells : rows) appendRow(cells);
  // Widths are fitted once, after the last row; appendRow alone leaves them as they are.
  table->resizeColumnsToContents();
}

}  // namespace corvaly
