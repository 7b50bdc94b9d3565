#pragma once
// How the C library's heap grows and shrinks under a large scene (engine
// internal).
//
// A large scene is hundreds of thousands of small objects and a few tables
// of several megabytes that grow by doubling. By default glibc gives each
// block above 128 KB a mapping of its own until a few have come and gone
// (every regrown table then starts on fresh, zero-filled pages, faulted in
// one by one), grows its heap a little at a time, and hands free space at
// the heap's end back to the kernel as soon as 128 KB of it are free (a
// table freed there is faulted in again when the next one grows). The
// engine has the heap grow in large steps, keep tables up to 32 MB, and
// keep up to twice a step free before giving any back. Other C libraries,
// builds with AddressSanitizer (which has its own heap) and the browser
// build are left as they are.
namespace engine::heap_tuning {

// Sets the heap up as above; later calls do nothing.
void Apply();

// Whether this build tunes the heap at all (for tests).
bool Applies();

}  // namespace engine::heap_tuning
