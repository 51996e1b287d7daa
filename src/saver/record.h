// Internal to src/saver/: the Linux stand-in's recorder (frames piped to ffmpeg).
#pragma once

#if !defined(_WIN32)
// Starts ffmpeg writing width x height RGB frames at 20 per second into path (.mp4 or
// .gif); 0 with a line in error when it cannot, or when path cannot be written (its folder
// missing, a file or folder that may not be written).
int PfRecordStart(const char* path, int width, int height, char* error, int errorSize);
// Hands one frame of width x height RGB triples to the recording: 1, or 0 when ffmpeg no
// longer takes frames (it could not write the file), said on the error stream.
int PfRecordFrame(const unsigned char* rgb, int width, int height);
// Ends the recording and waits for ffmpeg; 1 when the file was written, else 0 with the
// partial file removed.
int PfRecordFinish();
#endif  // !_WIN32
