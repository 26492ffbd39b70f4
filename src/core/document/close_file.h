#pragma once
// The reset to the state without a document: no data, no names, no format,
// an empty loop, empty loop and cut fields, default instrument texts and
// root key, blank views and the bare program name as the window title.

namespace wavedit {

// Asks nothing and saves nothing: callers that close a changed document
// offer to save first.
void CloseFile();

}  // namespace wavedit
