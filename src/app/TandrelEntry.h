#pragma once
// What the engine's library-load hook calls: makes the application delegate and keeps it for the
// life of the process, and registers the native functions the shell calls back.

void tandrelEntry(void* env);
