#pragma once

// Holds the one process-wide T, created with T's default constructor on the first
// getInstance() and never destroyed. A process-wide class derives from Singleton<itself>.
template <class T>
class Singleton
{
public:
    // Never null. The first call creates the instance; concurrent first calls are safe.
    static T* getInstance()
    {
        static T* const instance = (sInstance = new T());
        return instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* sInstance = nullptr;
};
