// A name pushed onto one of the run's generate-index or genvar-loop lists for the extent of a
// scope: the guard pops it again however the scope is left, error included.
#pragma once

#include <deque>
#include <string>

namespace VLX {

class IndexStackGuard {
public:
    IndexStackGuard(std::deque<std::string>& stack, std::string name) : stack_(stack)
    {
        stack_.push_front(std::move(name));
    }
    ~IndexStackGuard() { stack_.pop_front(); }
    IndexStackGuard(const IndexStackGuard&) = delete;
    IndexStackGuard& operator=(const IndexStackGuard&) = delete;

private:
    std::deque<std::string>& stack_;
};

} // namespace VLX
