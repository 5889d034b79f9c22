// Registers the platform components by name (PlatformSdkManager, AndroidSdkManager,
// SteamManager, VorelSdkCallback, GameLuaSDKCallback, GameCenterSDK), so that scene
// descriptions can name them. Called once at start-up on the main thread.
#pragma once

void RegisterPlatformComponents();
