// Internal to src/platform/: the Linux stand-in's recorder (frames piped to ffmpeg).
#pragma once

#if !defined(_WIN32)
// Starts ffmpeg writing width x height RGB frames at 20 per second into path (.mp4 or
// .gif); 0 with a line in error when it cannot.
int PfRecordStart(const char* path, int width, int height, char* error, int errorSize);
// Hands one frame of width x height RGB triples to the recording.
void PfRecordFrame(const unsigned char* rgb, int width, int height);
// Ends the recording and waits for ffmpeg; 1 when the file was written.
int PfRecordFinish();
#endif  // !_WIN32
