#pragma once

#include <functional>
#include <utility>

// One command of a window at a time. A modal window or a wait that a command opens runs an
// event loop, and a timer or a queued key may reach the window from there: the command it
// would start finds the window busy and does nothing, as a key does while the window works.
namespace zem::ui {

class CommandGuard
{
public:
    // Held for the length of one command; false when another command of the window runs.
    class Entry
    {
    public:
        explicit Entry(CommandGuard &guard)
            : m_guard(guard.m_running ? nullptr : &guard)
        {
            if (m_guard)
                m_guard->m_running = true;
        }
        ~Entry()
        {
            if (!m_guard)
                return;
            m_guard->m_running = false;
            if (m_guard->m_idle)
                m_guard->m_idle();
        }
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;
        explicit operator bool() const { return m_guard != nullptr; }

    private:
        CommandGuard *m_guard;
    };

    [[nodiscard]] Entry enter() { return Entry(*this); }
    bool running() const { return m_running; }
    // Called each time a command ends.
    void setOnIdle(std::function<void()> idle) { m_idle = std::move(idle); }

private:
    bool m_running = false;
    std::function<void()> m_idle;
};

} // namespace zem::ui
