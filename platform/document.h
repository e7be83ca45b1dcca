// Document and views: a document keeps its views and tells them when it changed.
#pragma once

#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/cmd_target.h"
#include "platform/dc.h"

class CDocument;

// The window a view draws in: a widget in the window, a fixed size for export, a test's
// stand-in. It gives the client rectangle and turns an invalidation into a repaint.
class ViewHost {
  public:
    virtual ~ViewHost() = default;
    virtual CRect ClientRect() const = 0;
    virtual void Invalidate(bool erase) = 0;
};

// A view belongs to at most one document at a time; neither of them can be copied, since each
// keeps a pointer to the other.
class CView {
  public:
    CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    virtual ~CView();
    CDocument* GetDocument() const { return m_document; }
    // Called by CDocument::UpdateAllViews for every view but the sender.
    virtual void OnUpdate(CView* sender, long hint, void* object);
    // Draws the view on `pDC`: every paint, printed page and export. The default draws nothing.
    virtual void OnDraw(CDC* pDC);

    // The window seam. Without a host the client rectangle is empty and invalidation does
    // nothing.
    void SetHost(ViewHost* host) { m_host = host; }
    void GetClientRect(CRect* rect) const;
    // Asks for a repaint of the whole client area (the pages always repaint whole).
    void InvalidateRect(const CRect* rect, bool erase = true);
    void Invalidate(bool erase = true) { InvalidateRect(nullptr, erase); }

  private:
    friend class CDocument;
    CDocument* m_document = nullptr;
    ViewHost* m_host = nullptr;
};

class CDocument : public CCmdTarget {
  public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    ~CDocument() override;

    // A new, empty document is wanted; the default marks it unmodified and succeeds.
    virtual bool OnNewDocument() {
        SetModifiedFlag(false);
        return true;
    }
    // Writes the document to (ar.IsStoring()) or reads it from the archive, all or nothing: a
    // report that cannot be read throws CArchiveException, and a reader that runs out of
    // memory throws std::bad_alloc, with the document as it was in both cases. The exception's
    // message says what is wrong; the caller names the file.
    virtual void Serialize(CArchive& ar) = 0;

    // Reads the file at `path` into the document and updates the views; the document read is
    // unmodified. An empty file is not read at all, and leaves the modified flag as it was. On
    // failure shows a message (AfxMessageBox) and returns false, the flag as it was.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the document to `path` atomically: a failed save leaves the old file intact.
    // On success the document is unmodified; on failure shows a message and returns false.
    virtual bool OnSaveDocument(const std::string& path);
    // The file last opened or saved, empty for none.
    const std::string& GetPathName() const { return m_pathName; }

    // Whether the document holds what no save has written: the front end asks before it would
    // throw that away.
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }

    // Attaches `view`, taking it from the document it belonged to before, if any.
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return m_views; }

    // Calls OnUpdate of every view except `sender`.
    void UpdateAllViews(CView* sender, long hint = 0, void* object = nullptr);

    bool OnCmdMsg(unsigned, CCmdUI*) override { return false; }

  private:
    // Serialize, with an unreadable report (named by `path`) or a lack of memory shown as a
    // message: false then.
    bool SerializeReporting(CArchive& ar, const std::string& path);

    std::vector<CView*> m_views;
    std::string m_pathName;
    bool m_modified = false;
};
