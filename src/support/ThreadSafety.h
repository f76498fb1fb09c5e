#pragma once

// Marks for clang's thread-safety analysis, which scripts/lint runs: a lock is a capability, what it guards says so,
// and a function that expects a lock held says that too, so that every access is checked. GCC, which builds the
// module, knows none of them, and there they are empty.

#if defined(__clang__)
#define THREAD_SAFETY_ATTRIBUTE(attribute) __attribute__((attribute))
#else
#define THREAD_SAFETY_ATTRIBUTE(attribute)
#endif

/// A class whose objects are locks.
#define CAPABILITY(kind) THREAD_SAFETY_ATTRIBUTE(capability(kind))
/// A class whose objects hold a lock from construction to destruction.
#define SCOPED_CAPABILITY THREAD_SAFETY_ATTRIBUTE(scoped_lockable)

/// A member or global that may be read or written only with the lock held.
#define GUARDED_BY(lock) THREAD_SAFETY_ATTRIBUTE(guarded_by(lock))
/// A pointer whose target may be used only with the lock held.
#define PT_GUARDED_BY(lock) THREAD_SAFETY_ATTRIBUTE(pt_guarded_by(lock))
/// On a lock: where both are held, this one is taken first.
#define ACQUIRED_BEFORE(...) THREAD_SAFETY_ATTRIBUTE(acquired_before(__VA_ARGS__))
/// On a lock: where both are held, this one is taken last.
#define ACQUIRED_AFTER(...) THREAD_SAFETY_ATTRIBUTE(acquired_after(__VA_ARGS__))

/// The caller must hold the lock.
#define REQUIRES(...) THREAD_SAFETY_ATTRIBUTE(requires_capability(__VA_ARGS__))
/// The caller must not hold the lock, since the function takes it or calls out while it must be free.
#define EXCLUDES(...) THREAD_SAFETY_ATTRIBUTE(locks_excluded(__VA_ARGS__))
/// The function takes the lock and returns with it held.
#define ACQUIRE(...) THREAD_SAFETY_ATTRIBUTE(acquire_capability(__VA_ARGS__))
/// The function lets go of a lock that it was given held.
#define RELEASE(...) THREAD_SAFETY_ATTRIBUTE(release_capability(__VA_ARGS__))
/// The function returns the lock named, so that the caller's use of the result is checked against it.
#define RETURN_CAPABILITY(lock) THREAD_SAFETY_ATTRIBUTE(lock_returned(lock))

/// The body is not checked. Each use says in a comment what the analysis cannot follow there.
#define NO_THREAD_SAFETY_ANALYSIS THREAD_SAFETY_ATTRIBUTE(no_thread_safety_analysis)
