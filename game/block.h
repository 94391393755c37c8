// The block game: scene 1.
#pragma once

// One slot of the block array: a zeroed slot has fl 0, which lets Spawn claim it and Update then
// drive its fall.
struct Block {
  int fl;
  int s_fl;
  int xn;
  int yn;
  float x;
  float y;
  float speed;
  double angle;

  int Spawn();
  void Update();
};

constexpr int kBlockCount = 80;
extern Block Blocks[kBlockCount];
extern int n_fl;
extern int KeyUp, KeyDown, KeyLeft, KeyRight;
extern int BlockImage;
extern int BackImage;

void BlockSceneFrame();
void SpawnBlock();
void UpdateBlocks();
void LandBlocks();
