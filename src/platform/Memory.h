#pragma once

namespace platform {

// Keeps freed memory with the process, so that reopening a list does not
// fault its pages in anew. Called once at the start of a program.
void keepFreedMemory();

}  // namespace platform
