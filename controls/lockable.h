#pragma once

namespace controls {

// A control the user types into or chooses in that can be locked: a locked control keeps its
// focus and lets its contents be selected and copied, but the user cannot change them. Code
// still can. Text boxes and combo boxes are lockable.
class Lockable
{
public:
    virtual ~Lockable() = default;
    virtual bool locked() const = 0;
    virtual void setLocked(bool locked) = 0;
};

} // namespace controls
