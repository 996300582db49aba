#pragma once
// The library's functions the shell activity calls back, and their registration with the shell.
// The shell calls them on the engine's main thread; they post at once on that thread.

// A rewarded video was watched: posts "ENotify_Finish_WatchVideo".
void finishWatchView();
// A gift was earned: posts "ENotify_OfferWall_Reward" with the amount as an engine integer that
// lives until the end of the frame.
void finishgift(int amount);

// Registers both with the shell under the activity's class path (what the load hook does).
void registerShellNatives();
