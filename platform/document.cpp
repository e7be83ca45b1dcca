/*
 * Ties views to a document by pointers in both directions, and opens and saves documents through
 * an archive held in memory. AddView and RemoveView change the document's list and the view's
 * pointer together, and each destructor clears the other side's link. Opening reads the whole file
 * before Serialize starts, and saving finishes Serialize before the file is written.
 * SerializeReporting turns the exceptions expected from Serialize into false, with a message
 * except for a cancelled experiment.
 */
#include "platform/document.h"

#include <algorithm>
#include <new>

#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/quoted.h"

CView::~CView() {
    if (m_document) m_document->RemoveView(this);
}

void CView::OnUpdate(CView*, long, void*) {}

void CView::OnDraw(CDC*) {}

void CView::GetClientRect(CRect* rect) const {
    *rect = m_host ? m_host->ClientRect() : CRect{};
}

void CView::InvalidateRect(const CRect*, bool erase) {
    if (m_host) m_host->Invalidate(erase);
}

CDocument::~CDocument() {
    // Clears the pointers directly, because RemoveView would erase from the list this loop walks.
    for (CView* view : m_views) view->m_document = nullptr;
}

void CDocument::AddView(CView* view) {
    if (view->m_document == this) return;
    // The old document must drop the view first, or its list would keep a view that now points
    // elsewhere.
    if (view->m_document) view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void CDocument::RemoveView(CView* view) {
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    // A view that is not in this list keeps its pointer, which may name another document.
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_document = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, long hint, void* object) {
    // By index: a view may leave the document while it is told.
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        if (m_views[i] != sender) m_views[i]->OnUpdate(sender, hint, object);
    }
}

bool CDocument::SerializeReporting(CArchive& ar, const std::string& path) {
    try {
        Serialize(ar);
        return true;
    } catch (const CArchiveException& e) {
        AfxMessageBox((ar.IsLoading() ? "Cannot open " : "Cannot save ") + Quoted(path) + ": " +
                      e.what());
    } catch (const CExperimentCancelled&) {
        // The user stopped the p-level experiment of a report: nothing to tell him, and the
        // document is as it was.
    } catch (const std::bad_alloc&) {
        // A report is read all or nothing: the document is as it was.
        AfxMessageBox(kOutOfMemoryMessage, MB_ICONSTOP);
    }
    return false;
}

bool CDocument::OnOpenDocument(const std::string& path) {
    try {
        std::string bytes;
        std::string error;
        if (!ReadFileBytes(path, bytes, error)) {
            AfxMessageBox(error);
            return false;
        }
        if (!bytes.empty()) {
            CArchive ar(std::move(bytes));
            if (!SerializeReporting(ar, path)) return false;
            SetModifiedFlag(false);
        }
        // Reached only after a successful read or for an empty file, so a failed read keeps the
        // former path.
        m_pathName = path;
    } catch (const std::bad_alloc&) {
        // Before the document was touched: reading the file or naming it.
        AfxMessageBox(kOutOfMemoryMessage, MB_ICONSTOP);
        return false;
    }
    // A null sender matches no view, so none is left out.
    UpdateAllViews(nullptr, 0, nullptr);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
    try {
        CArchive ar;
        std::string error;
        // Comes before the write, so a document that fails to serialize never touches the file at
        // `path`.
        if (!SerializeReporting(ar, path)) return false;
        if (!WriteFileAtomically(path, ar.Bytes(), error)) {
            AfxMessageBox(error);
            return false;
        }
        m_pathName = path;
        SetModifiedFlag(false);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kOutOfMemoryMessage, MB_ICONSTOP);
        return false;
    }
    return true;
}
