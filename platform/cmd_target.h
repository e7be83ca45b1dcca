// Command routing: ids with handlers and enabling questions, shared by every front end.
#pragma once

#include <initializer_list>

// The enabling question for one command. The front end reads m_enabled after asking.
class CCmdUI {
  public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    void Enable(bool on = true) { m_enabled = on; }

    unsigned m_nID;
    bool m_enabled = true;
};

// Something that handles commands. OnCmdMsg with pUI set answers the enabling question for
// `id`; with pUI null it carries the command out. Returns false when the id is not its own.
class CCmdTarget {
  public:
    virtual ~CCmdTarget() = default;
    virtual bool OnCmdMsg(unsigned id, CCmdUI* pUI) = 0;
};

// One line of a command map: the handler and, if any, the update handler that decides
// whether the command is enabled. A command without update handler is always enabled.
template <class T>
struct CommandMapEntry {
    unsigned id;
    void (T::*handler)();
    void (T::*update)(CCmdUI*);
};

// Routes through a command map. A disabled command is not carried out (as a greyed menu item
// or an ignored accelerator would do), and then returns true: the id was recognised.
template <class T>
bool RouteCommand(T* self, std::initializer_list<CommandMapEntry<T>> map, unsigned id,
                  CCmdUI* pUI) {
    for (const CommandMapEntry<T>& e : map) {
        if (e.id != id) continue;
        CCmdUI probe(id);
        CCmdUI* ui = pUI ? pUI : &probe;
        if (e.update) (self->*e.update)(ui);
        if (!pUI && ui->m_enabled && e.handler) (self->*e.handler)();
        return true;
    }
    return false;
}

// Asks a target whether a command is enabled; false when the target does not know it.
bool IsCommandEnabled(CCmdTarget& target, unsigned id);
