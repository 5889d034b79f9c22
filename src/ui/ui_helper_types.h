// Registers the small UI helpers and the extended image by type name with their fields, so that
// scene and template descriptions can carry them.
#pragma once

void RegisterUiHelperTypes();
