// The platform's hooks: the message sink, the progress sink, the dialog runner, the cursor sink
// and the GDI observer, each one object that a front end or a test plugs in for a while. Each
// kind T has one slot, HookSlot<T>(), which the code that calls the hook reads; a ScopedHook
// installs an object there for its own lifetime and then puts back the one it found, so that
// installs nest and none outlives its installer, whichever way the scope is left.
#pragma once

#include <atomic>

// The slot of hook kind T, null while nothing is installed. Atomic: the window installs on its
// own thread and the experiments call from the command's.
template <class T>
std::atomic<T*>& HookSlot() {
    static std::atomic<T*> slot{nullptr};
    return slot;
}

template <class T>
class ScopedHook {
  public:
    // Installs `hook`, null for none.
    explicit ScopedHook(T* hook) : m_previous(HookSlot<T>().exchange(hook)) {}
    ~ScopedHook() { HookSlot<T>().store(m_previous); }
    // The object this one took the place of, for a hook that passes calls on to it.
    T* Previous() const { return m_previous; }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

  private:
    T* m_previous;
};
