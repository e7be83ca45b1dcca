// The commands that take the page out of the window: File > Print, Print Preview and Print
// Setup, File > Export... and Edit > Copy. Each draws the page as the window shows it, at the
// window's size.
#pragma once

#include <QString>
#include <functional>

#include "platform/cmd_target.h"
#include "view/page_file.h"

class CSivrakDoc;
class CSivrakView;
class CViewWidget;
class QPrinter;
class QWidget;

class CPageCommands : public CCmdTarget {
  public:
    // The dialogs open over `window`; the page is the one `view` draws on `page`, for
    // `doc`; `printer` keeps its setup from one job to the next.
    CPageCommands(QWidget& window, CSivrakDoc& doc, CSivrakView& view, CViewWidget& page,
                  QPrinter& printer);

    bool OnCmdMsg(unsigned id, CCmdUI* pUI) override;

    // Draws the page on `printer`: the window's layout at the size it has on the screen,
    // shrunk to fit the printable area when it is larger.
    void PrintPage(QPrinter& printer);
    // Writes the page to `path` as its extension says (PNG, SVG, PDF or CSV), at the window's
    // size; a message tells why when it cannot.
    bool ExportPage(const QString& path);

    // Asks for the file to export to, offering `suggested` (the folder exported to last and a
    // name from the page, PageFileName); empty for Cancel. Replaceable by tests.
    std::function<QString(const QString& suggested)> m_askExportName;
    // The device pixels a unit of the page on the screen: pictures of the page (PNG, the
    // clipboard's) have that many times its pixels. Replaceable by tests.
    std::function<double()> m_pixelRatio;

  private:
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    void OnFileExport();
    void OnEditCopy();
    void OnUpdatePageOut(CCmdUI* pCmdUI);
    // RenderPageAt at the screen's pixel ratio.
    PageRenderer Renderer() const;

    QWidget& m_window;
    CSivrakDoc& m_doc;
    CSivrakView& m_view;
    CViewWidget& m_page;
    QPrinter& m_printer;
};
