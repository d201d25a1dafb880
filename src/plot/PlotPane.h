#pragma once

#include "core/TextFile.h"
#include "plot/PlotChoice.h"
#include "plot/TableParser.h"

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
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

    PlotChoice choice() const { return m_choice; }
    // As the user would choose it in the controls.
    void choose(const PlotChoice& choice);

    // What is drawn: the curves' legend names and point counts.
    QStringList curveNames() const;
    QList<qsizetype> pointCounts() const;
    QString readout() const;

    void resetZoom();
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

Q_SIGNALS:
    // Re-plot: the owner passes the text as it now stands to setTableText.
    void replotRequested();
    // A table has been read and drawn, or found to hold nothing to plot.
    void plotted();
    // Save Image has ended: the file written, the export cancelled or its failure reported.
    void exportEnded();

private:
    void createControls();
    void read(std::function<ParsedTable()> parse);
    void tableRead();
    void fillControls();
    void choiceEdited();
    void draw();
    QSize screenSize() const;
    template <typename F> void command(F&& body);
    void reportFailure(const Failure& failure);
    void exportStep();
    void endExport();
    void updateEnabled();

    Dialogs& m_dialogs;
    std::unique_ptr<ParsedTable> m_table;
    PlotChoice m_choice;
    bool m_userChose = false;
    std::unique_ptr<QFutureWatcher<ParsedTable>> m_reading;
    QString m_imageFile;
    int m_imageFilter = 1;
    QString m_csvFile;
    int m_csvFilter = 1;
    QSize m_imageSize;
    std::unique_ptr<ImageRender> m_render;

    QComboBox* m_x = nullptr;
    QListWidget* m_y = nullptr;
    QListWidget* m_blocks = nullptr;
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
