#pragma once

#include "core/TextFile.h"
#include "plot/Decimation.h"
#include "plot/PlotChoice.h"
#include "plot/TableParser.h"

#include <QHash>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QCPAbstractPlottable;
class QCustomPlot;
class QLabel;
class QListWidget;
class QProgressBar;
class QStackedWidget;
class QTimer;
class QToolButton;
template <typename T> class QFutureWatcher;

namespace kelvane {

class Dialogs;
struct Failure;
class ImageRender;
class PlotInteraction;

// The plot beside a table: reads the table's text in the background, draws the columns the user
// chooses (x, one or more y, blocks), zooms, pans, shows the values under the pointer and exports the
// image and the numbers.
class PlotPane : public QWidget
{
    Q_OBJECT

public:
    explicit PlotPane(Dialogs& dialogs, QWidget* parent = nullptr);
    ~PlotPane() override;

    // Reads the text in the background and then draws it; a newer text wins over one still being read.
    // The column choices are kept where the new table has the same names.
    void setTableText(const QString& text, const QStringList& symbols);
    // The same from a file's bytes, decoded in the background too.
    void setTableText(const QByteArray& fileBytes, TextEncoding encoding, const QStringList& symbols);
    bool isReading() const { return m_reading != nullptr; }
    const ParsedTable& table() const { return *m_table; }
    bool hasNumbers() const { return !m_table->isEmpty(); }

    // Another table drawn beside this one, its curves named by label (a file name) and chosen as this
    // table's are where the column and block names match. Read in the background; compared() follows. A
    // label already compared is replaced.
    void addComparison(const QString& label, const QByteArray& fileBytes, TextEncoding encoding,
                       const QStringList& symbols = {});
    void removeComparison(const QString& label);
    QStringList comparisons() const;
    bool isComparing() const { return m_comparing != nullptr; }

    PlotChoice choice() const { return m_choice; }
    // As the user would choose it in the controls.
    void choose(const PlotChoice& choice);

    // What is drawn: the curves' legend names and point counts (points with both values), the columns on
    // the right-hand axis.
    QStringList curveNames() const;
    QList<qsizetype> pointCounts() const;
    QString readout() const;
    QStringList rightAxisColumns() const { return m_right; }
    // How many points of each curve the last drawing passed to the plot, after what cannot be seen was
    // left out.
    QList<qsizetype> drawnPointCounts() const;

    void resetZoom();
    // Reset: every point shown and the legend placed in the emptiest corner again.
    void resetView();
    // Whether the user has dragged the legend to a place of their own, where it stays until Reset.
    bool legendMoved() const;
    // The plot drawn whole at a size, as an image of that size shows it.
    QPixmap toPixmap(QSize size);
    // Throws FailureError.
    void saveImage(const QString& fileName, QSize size);
    // The commands of the Export menu; they report their own failures. Save Image draws the image a part
    // at a time while the window goes on answering, with its progress and a Cancel beside the plot.
    void exportImage();
    bool isExporting() const { return m_render != nullptr; }
    // Stops the image being saved; no file is written.
    void cancelExport();
    void copyImage();
    void exportCsv();
    void exportCsvPerBlock();

    // The size question of Save Image (a dialog by default; tests answer it themselves).
    std::function<std::optional<QSize>(QSize)> askImageSize;

    QCustomPlot& plot() const { return *m_plot; }

protected:
    void changeEvent(QEvent* event) override;

Q_SIGNALS:
    // Re-plot: the owner passes the text as it now stands to setTableText.
    void replotRequested();
    // A table has been read and drawn, or found to hold nothing to plot.
    void plotted();
    // A table to compare with has been read and drawn.
    void compared();
    // Save Image has ended: the file written, the export cancelled or its failure reported.
    void exportEnded();

private:
    void createControls();
    void read(std::function<ParsedTable()> parse);
    void tableRead();
    void comparisonRead();
    // Adds the curves of a table to the plot; colours are looked up by legend name in penByName.
    void addCurves(const ParsedTable& table, const QStringList& right, const QString& prefix, int comparison,
                   QHash<QString, QPen>& penByName);
    void fillControls();
    // The columns drawn against the right axis, as chosen or by default.
    QStringList rightColumns();
    void choiceEdited();
    void draw();
    // Gives each curve the points worth drawing at the present ranges and size; at an image's size when
    // one is being drawn.
    void refreshPoints();
    void placeLegend();
    void followPalette();
    void setExportSize(QSize size);
    QSize screenSize() const;
    template <typename F> void command(F&& body);
    void reportFailure(const Failure& failure);
    void exportStep();
    void endExport();
    void updateEnabled();

    // A drawn curve's points in full, in the table's order; the plot gets the ones worth drawing.
    struct Series
    {
        Column x; // in the table, or in own when the table's column would not do
        Column y;
        std::vector<double> ownX;
        std::vector<double> ownY;
        bool ordered = true;  // x never falls: a graph, else a curve in the table's order
        qsizetype points = 0; // with both values
        // The smallest and largest x and y of those points, found as they are counted.
        double lowestX = std::numeric_limits<double>::infinity();
        double highestX = -std::numeric_limits<double>::infinity();
        double lowestY = std::numeric_limits<double>::infinity();
        double highestY = -std::numeric_limits<double>::infinity();
        QCPAbstractPlottable* plottable = nullptr;
        // For a graph, made when its points are chosen a second time: the first view shows them all,
        // where a scan costs no more than making it.
        ExtremesIndex extremes;
        bool chosenOnce = false;
    };
    // What the points were last chosen for.
    struct PointsKey
    {
        double xLower = 0, xUpper = 0, yLower = 0, yUpper = 0, y2Lower = 0, y2Upper = 0;
        int width = 0, height = 0;
        bool operator==(const PointsKey&) const = default;
    };

    Dialogs& m_dialogs;
    std::vector<Series> m_series;
    std::optional<PointsKey> m_pointsKey;
    QSize m_exportSize; // the image being drawn, whose points are chosen at its size
    QStringList m_right;
    std::unique_ptr<ParsedTable> m_table;
    PlotChoice m_choice;
    bool m_userChose = false;
    // The default right axis of this table for the columns and blocks it was found for.
    struct DefaultRight
    {
        QStringList y;
        QStringList blocks;
        QStringList right;
    };
    std::optional<DefaultRight> m_defaultRight;
    std::unique_ptr<QFutureWatcher<ParsedTable>> m_reading;
    std::vector<std::pair<QString, ParsedTable>> m_compared;
    std::unique_ptr<QFutureWatcher<ParsedTable>> m_comparing;
    QString m_comparingLabel;
    QString m_imageFile;
    int m_imageFilter = 1;
    QString m_csvFile;
    int m_csvFilter = 1;
    QSize m_imageSize;
    std::unique_ptr<ImageRender> m_render;

    QComboBox* m_x = nullptr;
    QListWidget* m_y = nullptr;
    QListWidget* m_blocks = nullptr;
    QListWidget* m_rightList = nullptr;
    QToolButton* m_blocksButton = nullptr;
    QAction* m_perBlock = nullptr;
    QToolButton* m_exportButton = nullptr;
    QList<QWidget*> m_controls; // what the user may not touch while an image is drawn
    QWidget* m_progress = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QTimer* m_exportTimer = nullptr;
    QStackedWidget* m_pages = nullptr;
    QCustomPlot* m_plot = nullptr;
    QLabel* m_nothing = nullptr;
    QLabel* m_readout = nullptr;
    PlotInteraction* m_interaction = nullptr;
};

} // namespace kelvane
