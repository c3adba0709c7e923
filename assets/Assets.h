#pragma once

namespace tarvi {

// Registers the compiled-in pictures (":/assets/…"). Call once, after the application
// object is created and before the first picture or icon is loaded.
void initAssets();

} // namespace tarvi
