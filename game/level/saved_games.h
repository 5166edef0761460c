#pragma once
void SaveGame();
void LoadGame();
