/*
 * Saves a project with seven faulty rows and measures the message list that refuses it. The save
 * opens the list as a modal dialog, so the measuring runs from a timer started beforehand and
 * closes the dialog at the end. Each text must fit its column and row without being cut, once in
 * Chinese and once in English.
 */
#include "gridfixture.h"
#include "suite/messagelist.h"
#include "suite/messagelistdialog.h"
#include "suite/wrappedtextdelegate.h"

#include <QApplication>
#include <QHeaderView>

using namespace automation;

namespace {

// A refused save on the embedded server, with the real message list, in Chinese and in English:
// every fault the field-map check can report, for rows numbered past 100 and the longest
// caption of the item catalogue.
class FaultListTest : public GridTest, public ::testing::WithParamInterface<const char *>
{
protected:
    // The language is set in the constructor, so it is in force before the test body opens the
    // list.
    FaultListTest() { language = GetParam(); }

    // The 100 plain rows pass the check and push the faulty ones to rows 101 to 107.
    static QList<Row> faultyRows()
    {
        QList<Row> rows;
        for (int i = 1; i <= 100; ++i)
            rows.append(field(QStringLiteral("FNote%1").arg(i), QStringLiteral("备注")));
        const QString caption = QStringLiteral("是否采用业务批次管理");
        // The faulty rows share the long caption and differ in key, needSave and default value.
        auto faulty = [&](const char *key, qint32 needSave, const char *defaultValue) {
            Row row = field(QString::fromLatin1(key), caption);
            row.needSave = needSave;
            row.defaultValue = QString::fromLatin1(defaultValue);
            rows.append(row);
        };
        faulty("FRequired", 40, "1");
        faulty("FRequiredFree", 8, "");
        faulty("FAuxQty", 0, "0");
        // FYield comes twice, with a value below and one above its range. Seven messages for seven
        // rows means the repeated key adds no message of its own.
        faulty("FYield", 0, "-1");
        faulty("FYield", 0, "150");
        faulty("FScrap", 0, "99.995");
        faulty("FChildAuxQty", 0, "x");
        return rows;
    }
};

TEST_P(FaultListTest, ARefusedSaveShowsEveryFaultWholeAtTheListsDefaultSize)
{
    QStringList shown;
    runModal([&] {
        Q_EMIT window->mnuMain->toolClicked(QStringLiteral("New"));
        showRows(faultyRows(), workbook("columns.xls"), QStringLiteral("Items"), QStringLiteral("ADD"));
        window->txtName->setText(QStringLiteral("Checked"));
        // Must be queued before SaveBar, because that click does not return until the dialog is
        // closed.
        QTimer::singleShot(0, [&] {
            auto *dialog = dynamic_cast<suite::MessageListDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const suite::MessageList &list = *dialog->list();
            const QFontMetrics metrics(list.font());
            // The delegate keeps a margin on both sides of the text, so the width left for
            // wrapping is smaller than the column.
            const int textWidth = list.columnWidth(0) - 2 * suite::WrappedTextDelegate::horizontalMargin;
            // The columns together must fit the visible width, or part of the list could be
            // reached just by scrolling sideways.
            EXPECT_LE(list.header()->length(), list.viewport()->width());
            for (int row = 0; row < list.topLevelItemCount(); ++row) {
                const QString text = list.topLevelItem(row)->text(0);
                SCOPED_TRACE(text.toStdString());
                shown.append(text);
                // The height of 1 << 20 is far more than a message needs, so the width alone
                // decides where the text wraps.
                const QRect needed =
                    metrics.boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, text);
                // Wrapping breaks between words, so a single long word could still stick out of
                // the column; this catches it.
                EXPECT_LE(needed.width(), textWidth);
                EXPECT_GE(list.visualItemRect(list.topLevelItem(row)).height(), needed.height());
            }
            dialog->close();
        });
        Q_EMIT window->mnuMain->toolClicked(QStringLiteral("SaveBar"));
    });
    // Also fails when the dialog did not appear, since the texts are gathered inside the timer.
    ASSERT_EQ(shown.size(), 7);
    const bool english = QByteArray(GetParam()) == "en";
    EXPECT_TRUE(shown.first().startsWith(english
                                             ? QStringLiteral("Row 101, field [是否采用业务批次管理]")
                                             : QStringLiteral("第 101 行 数据列:[是否采用业务批次管理]")));
    EXPECT_TRUE(shown.last().startsWith(english ? QStringLiteral("Row 107") : QStringLiteral("第 107 行")));
}

INSTANTIATE_TEST_SUITE_P(Languages, FaultListTest, ::testing::Values("chs", "en"));

} // namespace
