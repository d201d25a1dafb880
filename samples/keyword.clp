KELVANE PROBLEM LANGUAGE - KEYWORD HELP

A problem file is plain text. Each line holds one keyword, usually followed
by "=" and a value. A block starts with a keyword and a name and runs to its
"end" line. Text after "!" on a line is a comment. Names are made of
letters, digits and underscores; letter case matters in names but not in
keywords. Lengths are in m, masses in kg, forces in N, times in s.

Select a keyword in the editor and press F1 to come here; Next shows the
further entries of a keyword.

======================================================================
 PROBLEM SETTINGS
======================================================================

:title
    title = "text"
    A one-line description of the problem, in double quotes. It is copied
    to the head of the result file.

:units
    units = si
    The unit system of all numbers in the problem. Only si (m, kg, s, N)
    is accepted.

:water
    water ... end
    Block that describes the sea: depth, density, current and gravity.
    Every problem has exactly one water block.

:depth
    depth = number
    Water depth in m, measured from the still water surface (z = 0) down
    to a flat sea floor.

:density
    density = number
    Density of the sea water in kg/m^3. Default 1025.0.

:current
    current = x y z
    Current velocity at the surface in m/s. The current falls off
    linearly to zero at the sea floor.

:gravity
    gravity = number
    Acceleration of gravity in m/s^2. Default 9.81.

:end
    end
    Closes the block opened by water, material, connector, buoy, anchor,
    section, node, branch, segment or terminal.

======================================================================
 COMPONENTS
======================================================================

:material
    material name ... end
    Block that defines a cable material: the properties of one metre of
    cable. Sections refer to it by name. Keys: diameter, mass, ea, ei,
    cdn, cdt, breaking. Ready-made materials are in the object browser.

:diameter
    diameter = number
    Hydrodynamic diameter of a material in m: the diameter that drag and
    displaced volume are computed from. For chain use about 1.8 times the
    bar diameter.

:mass
    mass = number
    In a material: mass per unit length in air, kg/m. In a connector,
    buoy or anchor: mass of the whole part in air, kg.

:ea
    ea = number
    Axial stiffness of a material in N (Young's modulus times the
    effective area).

:ei
    ei = number
    Bending stiffness of a material in N m^2. Use 0.0 for ropes and chain.

:cdn
    cdn = number
    Drag coefficient of a material for flow normal to the cable.

:cdt
    cdt = number
    Drag coefficient of a material for flow along the cable.

:breaking
    breaking = number
    Minimum breaking load of a material in N. Tensions above it are
    flagged in the results; the solution goes on.

:connector
    connector name ... end
    Block that defines a connector: a small rigid part (a shackle, a
    link, a swivel, a plate) that joins cable sections at a node. Keys:
    mass, volume, cd, area.

:volume
    volume = number
    Displaced volume in m^3 of a connector or buoy when it is fully
    under water. Buoyancy is volume times density times gravity.

:cd
    cd = number
    Drag coefficient of a connector or buoy, used with its area.

:area
    area = number
    Projected area in m^2 of a connector or buoy, seen by the current.

:buoy
    buoy name ... end
    Block that defines a buoy: a rigid float that is attached to a node.
    Keys: volume, mass, cd, area, height.

:height
    height = number
    Height of a buoy in m. A surface buoy that is partly out of the water
    loses buoyancy in proportion.

:anchor
    anchor name ... end
    Block that defines an anchor, which holds a terminal to the sea
    floor. Keys: kind, mass, holding, stiffness.

:kind
    kind = drag | pile | deadweight
    How an anchor holds. A drag anchor and a pile hold up to their
    holding capacity; a deadweight holds by friction and its own weight.

:holding
    holding = number
    Holding capacity of an anchor in N. A larger load makes the anchor
    drag, and the results say so.

:stiffness
    stiffness = number
    Stiffness of an anchor in the soil in N/m, the spring between the
    anchor point and the cable end.

======================================================================
 LAYOUT
======================================================================

:section
    section name ... end
    Block that defines a cable section: a length of one material, divided
    into elements. Keys: material, length, elements.

:length
    length = number
    Unstretched length of a section in m.

:elements
    elements = integer
    Number of elements a section is divided into for the solution. More
    elements give a smoother shape and a slower run.

:node
    node name ... end
    Block that defines a node where two segments meet (a layout
    connector). Keys: connector, buoy.

:segment
    segment name ... end
    Block that lays a section between two nodes. Keys: section, from, to.

:from
    from = node
    Node at which a segment starts.

:to
    to = node
    Node at which a segment ends.

:branch
    branch name ... end
    Block for a node where more than two segments meet. Keys: at,
    segments.

:at
    at = node
    The node a branch or terminal sits on.

:segments
    segments = name name ...
    Names of the segments that meet at a branch, separated by blanks.

:terminal
    terminal name ... end
    Block that defines a free or fixed end of the cable structure. Keys:
    at, position, fixed, anchor.

:position
    position = x y z
    Start position of a terminal in m; z is up, the still water surface
    is at z = 0.

:fixed
    fixed = yes | no
    yes holds a terminal at its position (through its anchor, when it has
    one); no leaves the end free to move.

======================================================================
 KEYS INSIDE LAYOUT BLOCKS
======================================================================

:material
    material = name
    In a section: the material the section is made of. The material
    block must come before the section in the file.

:connector
    connector = name
    In a node: the connector at the node.

:buoy
    buoy = name | none
    In a node: the buoy attached at the node, or none.

:anchor
    anchor = name | none
    In a terminal: the anchor that holds the terminal, or none.

:section
    section = name
    In a segment: the cable section laid along the segment.
