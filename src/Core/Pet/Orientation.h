#pragma once

// A floor is walked on its top side; a ceiling is walked hanging under it.
enum class Orientation { floor, ceiling };
