extends Spatial
# The physics step benchmark's scene: 1,000 dynamic 1 m boxes in a 10x10x10
# grid 1.1 m apart, the lowest layer centred at y = 1, over a static
# 200 x 2 x 200 floor box topped at y = 0. Prints the wall time per physics
# step over 300 steps (run with --fixed-fps 60), then quits.
var steps = 0
var t0 = 0
func _ready():
	var floor_body = StaticBody.new()
	var floor_shape = CollisionShape.new()
	var floor_box = BoxShape.new()
	floor_box.extents = Vector3(100, 1, 100)
	floor_shape.shape = floor_box
	floor_body.add_child(floor_shape)
	floor_body.translation = Vector3(0, -1, 0)
	add_child(floor_body)
	var box = BoxShape.new()
	box.extents = Vector3(0.5, 0.5, 0.5)
	for x in range(10):
		for y in range(10):
			for z in range(10):
				var body = RigidBody.new()
				var shape = CollisionShape.new()
				shape.shape = box
				body.add_child(shape)
				body.translation = Vector3(x * 1.1, 1 + y * 1.1, z * 1.1)
				add_child(body)
	t0 = OS.get_ticks_usec()
func _physics_process(_delta):
	steps += 1
	if steps == 300:
		var us = OS.get_ticks_usec() - t0
		print("physics1k: %.3f ms per step" % (us / 300.0 / 1000.0))
		get_tree().quit()
